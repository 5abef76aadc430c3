/* The C library's rand and srand for the browser build, giving the numbers that glibc's give
 * on the desktop for every seed, so that one puzzle number is one grid in both. Linked into
 * the web programs only; emscripten's own C library has another generator.
 *
 * glibc's generator is its additive feedback generator of degree 31 and separation 3 (the
 * TYPE_3 state of random_r): 31 words seeded by steps of the minimal standard generator
 * (16807 modulo 2^31 - 1, by Schrage's method, a seed of 0 taken as 1), the first 310 outputs
 * discarded, and each output the sum of the words 3 and 31 back, in unsigned 32-bit
 * arithmetic, without its lowest bit.
 *
 * NOTE: both functions are defined here: with rand alone, the C library's srand pulls in its
 * own rand beside this one and wasm-ld refuses the duplicate symbol. */
#include <stdint.h>

enum {
    RANDOM_DEGREE = 31,                     /* words of state */
    RANDOM_SEPARATION = 3,                  /* from the rear word to the front word */
    DISCARDED_OUTPUTS = 10 * RANDOM_DEGREE  /* taken after seeding, as glibc does */
};

static uint32_t randomState[RANDOM_DEGREE];
static int frontIndex = RANDOM_SEPARATION;  /* the word that takes the next sum */
static int rearIndex = 0;
static int isSeeded = 0;

static int32_t nextRandom(void) {
    const uint32_t sum = randomState[frontIndex] + randomState[rearIndex];
    randomState[frontIndex] = sum;
    frontIndex = (frontIndex + 1) % RANDOM_DEGREE;
    rearIndex = (rearIndex + 1) % RANDOM_DEGREE;
    return (int32_t)(sum >> 1);
}

void srand(unsigned int seed) {
    /* The state words are signed 32-bit numbers in glibc, so a seed of 2^31 or more starts
     * the minimal standard steps from a negative word. */
    int32_t word = (int32_t)(seed == 0 ? 1u : seed);
    randomState[0] = (uint32_t)word;
    for (int i = 1; i < RANDOM_DEGREE; ++i) {
        const int64_t high = word / 127773;
        const int64_t low = word % 127773;
        int64_t next = 16807 * low - 2836 * high;
        if (next < 0) {
            next += 2147483647;
        }
        word = (int32_t)next;
        randomState[i] = (uint32_t)word;
    }
    frontIndex = RANDOM_SEPARATION;
    rearIndex = 0;
    for (int i = 0; i < DISCARDED_OUTPUTS; ++i) {
        (void)nextRandom();
    }
    isSeeded = 1;
}

int rand(void) {
    /* Unseeded, the generator starts as after srand(1), as the C standard asks. */
    if (!isSeeded) {
        srand(1);
    }
    return (int)nextRandom();
}
