// Counts the heap allocations of the whole process while switched on, grouped by call stack,
// and tells afterwards whose code made each: the program's own or a shared library's.
#include "allocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

extern "C" {
// Puts replacements of malloc and its kin in front of libc's own entry points, so every
// replacement can note the request and then pass it on without calling itself. The noting step
// walks the stack, drops the replacements' and runtimes' frames, and adds the request to a fixed
// table under a spin lock. The reporting step later turns the stored addresses into names and
// picks a caller for each stack. Counting has to be switched on through the warm-up first, because
// that fills the address ranges both steps rely on.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
void* __libc_memalign(std::size_t alignment, std::size_t size);
// The linker's bounds of the section that holds the replacements below, so that the stack
// walk can step over them however the compiler arranged them.
extern char __start_glyphgrid_allocation_hooks[];
extern char __stop_glyphgrid_allocation_hooks[];
}

namespace allocation {
namespace {

// Stacks that agree in their 16 innermost kept callers share one entry, even if they differ
// further out.
constexpr int MAX_DEPTH = 16;     // callers kept per place
constexpr int WALK_DEPTH = 48;    // frames walked to find them
constexpr int SITE_CAPACITY = 16384;
constexpr int MAX_RANGES = 64;

// One table entry. It has fixed arrays and no owning members, because the code that fills it runs
// inside malloc and must not allocate. Static storage starts zeroed, so isUsed is false until a
// stack claims the slot.
struct RawSite {
    void* frames[MAX_DEPTH];
    int depth;
    long count;
    long bytes;
    int firstFrame;
    int lastFrame;
    bool isUsed;
};

// Half-open address range: start belongs to it, end does not.
struct Range {
    std::uintptr_t start;
    std::uintptr_t end;
};

RawSite rawSites[SITE_CAPACITY];
std::atomic<bool> isCounting{false};
std::atomic<int> currentFrame{0};
std::atomic<long> overflowCount{0};
// Guards rawSites while allocating threads update it. Nothing done while it is held allocates.
std::atomic_flag tableLock = ATOMIC_FLAG_INIT;
thread_local bool isInside = false;  // in the counter already, or the thread is paused

// Executable ranges of the program itself and of the C and C++ runtimes, taken at warm-up.
Range programRanges[MAX_RANGES];
int programRangeCount = 0;
// Load address of the program. Subtracting it from a run-time address gives the address as the
// executable file knows it, which addr2line expects.
std::uintptr_t programBase = 0;
Range runtimeRanges[MAX_RANGES];
int runtimeRangeCount = 0;

// Compares the file name only, so the directory does not matter: /usr/lib/libc.so.6 is cut to
// libc.so.6 and matches on its first 7 characters.
bool isRuntimeName(const char* path) {
    const char* name = std::strrchr(path, '/');
    name = name == nullptr ? path : name + 1;
    return std::strncmp(name, "libc.so", 7) == 0 || std::strncmp(name, "libstdc++", 9) == 0 ||
           std::strncmp(name, "libgcc_s", 8) == 0 || std::strncmp(name, "libm.so", 7) == 0 ||
           std::strncmp(name, "ld-linux", 8) == 0;
}

// Callback of dl_iterate_phdr, called once per loaded object. It stores the executable segments of
// the program and of the runtimes; returning 0 keeps the iteration going.
int noteObject(dl_phdr_info* info, std::size_t, void*) {
    const bool isProgram = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
    const bool isRuntime = !isProgram && isRuntimeName(info->dlpi_name);
    if (isProgram && programBase == 0) {
        programBase = info->dlpi_addr;
    } else if (isProgram || !isRuntime) {
        return 0;  // the vDSO, and the libraries that stay in the stacks
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        // Return addresses lie in executable segments, so data segments are of no use here.
        if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) {
            continue;
        }
        const Range range{info->dlpi_addr + header.p_vaddr,
                          info->dlpi_addr + header.p_vaddr + header.p_memsz};
        if (isProgram && programRangeCount < MAX_RANGES) {
            programRanges[programRangeCount++] = range;
        } else if (isRuntime && runtimeRangeCount < MAX_RANGES) {
            runtimeRanges[runtimeRangeCount++] = range;
        }
    }
    return 0;
}

bool isIn(const Range* ranges, int count, const void* address) {
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    for (int i = 0; i < count; ++i) {
        if (value >= ranges[i].start && value < ranges[i].end) {
            return true;
        }
    }
    return false;
}

// Adds one request of `size` bytes to the entry of the current call stack. It is noinline and
// placed in the hooks section, so its own frame falls within the bounds that the walk steps over.
[[gnu::section("glyphgrid_allocation_hooks"), gnu::noinline]] void record(std::size_t size) {
    if (!isCounting.load(std::memory_order_relaxed) || isInside) {
        return;
    }
    // Set before the walk and cleared last: should anything below allocate, the nested call
    // returns at the check above instead of recursing or waiting for a lock this thread holds.
    isInside = true;
    void* walked[WALK_DEPTH];
    const int walkedCount = backtrace(walked, WALK_DEPTH);
    int first = 0;
    while (first < walkedCount &&
           (static_cast<char*>(walked[first]) >= __start_glyphgrid_allocation_hooks &&
            static_cast<char*>(walked[first]) < __stop_glyphgrid_allocation_hooks)) {
        ++first;
    }
    // Drops only the runtime frames next to the allocation. Runtime frames further out, such as a
    // library function calling back into the program, stay in the stack and are passed over when
    // the caller is chosen.
    while (first < walkedCount && isIn(runtimeRanges, runtimeRangeCount, walked[first])) {
        ++first;
    }
    // With 20 frames walked and 3 dropped, 17 remain and 16 are kept; with 10 walked and 3
    // dropped, all 7 are kept.
    const int depth = walkedCount - first < MAX_DEPTH ? walkedCount - first : MAX_DEPTH;
    std::uintptr_t hash = 1469598103934665603ULL;
    for (int i = 0; i < depth; ++i) {
        hash = (hash ^ reinterpret_cast<std::uintptr_t>(walked[first + i])) * 1099511628211ULL;
    }
    const int frame = currentFrame.load(std::memory_order_relaxed);
    // Spins rather than using a blocking lock; the work under it is a short table search.
    while (tableLock.test_and_set(std::memory_order_acquire)) {
    }
    bool isStored = false;
    // Linear probing from the hashed slot, wrapping at the end of the table. Entries are never
    // removed, so the first unused slot proves that this stack has not been stored yet.
    for (int probe = 0; probe < SITE_CAPACITY && !isStored; ++probe) {
        RawSite& site = rawSites[(hash + static_cast<std::uintptr_t>(probe)) % SITE_CAPACITY];
        if (!site.isUsed) {
            site.isUsed = true;
            site.depth = depth;
            std::memcpy(site.frames, walked + first, sizeof(void*) * static_cast<std::size_t>(depth));
            // Set only when the entry is created, whereas lastFrame below is overwritten by every
            // hit.
            site.firstFrame = frame;
        } else if (site.depth != depth ||
                   std::memcmp(site.frames, walked + first,
                               sizeof(void*) * static_cast<std::size_t>(depth)) != 0) {
            continue;
        }
        site.count += 1;
        site.bytes += static_cast<long>(size);
        site.lastFrame = frame;
        isStored = true;
    }
    tableLock.clear(std::memory_order_release);
    // The probe visited every slot without finding a match or a free one, so the request is
    // counted as overflow only.
    if (!isStored) {
        overflowCount.fetch_add(1, std::memory_order_relaxed);
    }
    isInside = false;
}

// A function of the C++ library's templates, compiled into the program: not the caller.
bool isLibraryTemplate(const std::string& function) {
    // Cuts off the parameters, so that a program function merely taking a std:: argument is not
    // mistaken for a library one. A leading return type is why " std::" is also searched inside:
    // "void std::sort<int*>(int*, int*)" is caught that way.
    const std::string head = function.substr(0, function.find('('));
    return head.rfind("std::", 0) == 0 || head.rfind("__gnu_cxx::", 0) == 0 ||
           head.rfind("operator new", 0) == 0 || head.find(" std::") != std::string::npos;
}

// What one return address stands for. The two lists run in parallel, and one address can give
// several entries when calls were inlined there.
struct Symbol {
    std::vector<std::string> functions;  // inline chain, innermost first, with file:line
    std::vector<std::string> names;      // the same, function names only
    std::string object;                  // "" for the program
    bool isRuntime = false;
};

// Symbolises the program's addresses with addr2line, inline frames included.
void symboliseProgram(std::map<void*, Symbol>& symbols) {
    // The process id is spelled out because /proc/self would mean the child process that opens the
    // path. The -a option prints each address before its answer, which separates the answers
    // below.
    std::string command = "addr2line -a -f -C -i -e /proc/" + std::to_string(getpid()) + "/exe";
    std::vector<void*> addresses;
    for (auto& [address, symbol] : symbols) {
        if (symbol.object.empty()) {
            char offset[32];
            // A return address points behind the call, possibly into the next source line, so 1 is
            // taken off to land within the call. Address 0x5010 with base 0x4000 becomes 0x100f.
            std::snprintf(offset, sizeof offset, " 0x%lx",
                          static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address) -
                                                     1 - programBase));
            command += offset;
            addresses.push_back(address);
        }
    }
    if (addresses.empty()) {
        return;
    }
    std::FILE* output = popen(command.c_str(), "r");
    // Without output the name lists stay empty, which countedSites handles by still crediting the
    // program.
    if (output == nullptr) {
        return;
    }
    char line[4096];
    int index = -1;
    std::string function;
    bool isFunctionLine = true;
    while (std::fgets(line, sizeof line, output) != nullptr) {
        line[std::strcspn(line, "\n")] = '\0';
        // An echoed address starts the answer for the next entry of `addresses`. After it,
        // function and file lines alternate, one pair per inline level, innermost first.
        if (std::strncmp(line, "0x", 2) == 0) {
            ++index;
            isFunctionLine = true;
            continue;
        }
        if (index < 0 || index >= static_cast<int>(addresses.size())) {
            continue;
        }
        Symbol& symbol = symbols[addresses[static_cast<std::size_t>(index)]];
        if (isFunctionLine) {
            function = line;
        } else {
            // Keeps the file name and line only: "fill()" with "/src/grid.cpp:42" gives "fill()
            // (grid.cpp:42)".
            const char* file = std::strrchr(line, '/');
            symbol.names.push_back(function);
            symbol.functions.push_back(function + " (" + (file == nullptr ? line : file + 1) + ")");
        }
        isFunctionLine = !isFunctionLine;
    }
    pclose(output);
}

}  // namespace

// The warm-up runs on the first call whatever isOn says, and before the flag is stored, so its own
// allocations are not counted and the ranges are complete when recording begins.
void setCounting(bool isOn) {
    static bool isWarm = false;
    if (!isWarm) {
        isWarm = true;
        void* frames[4];
        backtrace(frames, 4);  // loads the unwinder, which allocates
        dl_iterate_phdr(noteObject, nullptr);
    }
    isCounting.store(isOn);
}

void setFrame(int frame) { currentFrame.store(frame); }

// Shares the flag with record, which returns early without clearing it, so the pause lasts until
// this thread lifts it. Pauses do not nest: one call with false ends them.
void setPaused(bool isPaused) { isInside = isPaused; }

// Counts requests, not places: one stack without room that allocates 10 times adds 10.
long uncountedAllocations() { return overflowCount.load(); }

// Works in two passes: first it names each distinct address once, then it builds one Site per used
// entry. The table is read without the lock, hence the need to have counting off. Nothing is
// reset, so a later call includes the earlier counts.
std::vector<Site> countedSites() {
    std::map<void*, Symbol> symbols;
    for (const RawSite& raw : rawSites) {
        for (int i = 0; raw.isUsed && i < raw.depth; ++i) {
            if (symbols.count(raw.frames[i]) != 0) {
                continue;
            }
            Symbol symbol;
            Dl_info info{};
            // One byte back, so that a call at the very end of a function is not attributed to the
            // function after it.
            void* inside = static_cast<char*>(raw.frames[i]) - 1;
            if (isIn(programRanges, programRangeCount, raw.frames[i])) {
                // An empty object marks the address for symboliseProgram, which fills in the names
                // after this loop.
                symbol.object = "";
            } else if (dladdr(inside, &info) != 0 && info.dli_fname != nullptr) {
                const char* name = std::strrchr(info.dli_fname, '/');
                symbol.object = name == nullptr ? info.dli_fname : name + 1;
                symbol.isRuntime = isRuntimeName(info.dli_fname);
                const std::string function = info.dli_sname != nullptr ? info.dli_sname : "?";
                symbol.names.push_back(function);
                symbol.functions.push_back(symbol.object + "!" + function);
            } else {
                // Must not be left empty, or the address would be taken for the program's own.
                symbol.object = "?";
                symbol.names.push_back("?");
                symbol.functions.push_back("?");
            }
            symbols[raw.frames[i]] = symbol;
        }
    }
    symboliseProgram(symbols);

    std::vector<Site> sites;
    for (const RawSite& raw : rawSites) {
        if (!raw.isUsed) {
            continue;
        }
        Site site;
        site.count = raw.count;
        site.bytes = raw.bytes;
        site.firstFrame = raw.firstFrame;
        site.lastFrame = raw.lastFrame;
        site.caller = "?";
        site.object = "?";
        bool isCallerFound = false;
        for (int i = 0; i < raw.depth; ++i) {
            const Symbol& symbol = symbols[raw.frames[i]];
            for (std::size_t k = 0; k < symbol.functions.size(); ++k) {
                site.stack.push_back(symbol.functions[k]);
                // The first function, going outwards, that is neither runtime nor library template
                // becomes the caller; later matches only extend the stack.
                if (!isCallerFound && !symbol.isRuntime && !isLibraryTemplate(symbol.names[k])) {
                    isCallerFound = true;
                    site.caller = symbol.functions[k];
                    site.object = symbol.object;
                }
            }
            if (symbol.functions.empty() && !isCallerFound && symbol.object.empty()) {
                // The program's own code without line information still counts as ours.
                isCallerFound = true;
                site.object = "";
            }
        }
        sites.push_back(site);
    }
    return sites;
}

}  // namespace allocation

// ---- Replacements of the allocation functions -------------------------------------------

extern "C" {

[[gnu::section("glyphgrid_allocation_hooks")]] void* malloc(std::size_t size) noexcept {
    allocation::record(size);
    return __libc_malloc(size);
}

[[gnu::section("glyphgrid_allocation_hooks")]] void* calloc(std::size_t count,
                                                            std::size_t size) noexcept {
    // Records the whole block: 10 elements of 8 bytes count as 80.
    allocation::record(count * size);
    return __libc_calloc(count, size);
}

[[gnu::section("glyphgrid_allocation_hooks")]] void* realloc(void* block, std::size_t size) noexcept {
    // A size of 0 asks for no new block, so it is not counted. Otherwise the full new size is
    // recorded, not the growth: going from 100 to 150 bytes adds 150.
    if (size != 0) {
        allocation::record(size);
    }
    return __libc_realloc(block, size);
}

// Leaves the table alone, so the totals tell what was requested, not what is still in use.
[[gnu::section("glyphgrid_allocation_hooks")]] void free(void* block) noexcept {
    __libc_free(block);
}

[[gnu::section("glyphgrid_allocation_hooks")]] void* memalign(std::size_t alignment,
                                                              std::size_t size) noexcept {
    allocation::record(size);
    return __libc_memalign(alignment, size);
}

[[gnu::section("glyphgrid_allocation_hooks")]] void* aligned_alloc(std::size_t alignment,
                                                                   std::size_t size) noexcept {
    allocation::record(size);
    return __libc_memalign(alignment, size);
}

// Reports failure through its return value, and writes *result only on success.
[[gnu::section("glyphgrid_allocation_hooks")]] int posix_memalign(void** result,
                                                                  std::size_t alignment,
                                                                  std::size_t size) noexcept {
    allocation::record(size);
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

}  // extern "C"

// Recording is left to malloc, so each new counts once. A size of 0 becomes 1, since new must
// return a distinct non-null pointer, and is recorded as 1 byte.
[[gnu::section("glyphgrid_allocation_hooks")]] void* operator new(std::size_t size) {
    void* block = malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

[[gnu::section("glyphgrid_allocation_hooks")]] void* operator new[](std::size_t size) {
    return operator new(size);
}

// Hands a failed malloc on as null instead of throwing.
[[gnu::section("glyphgrid_allocation_hooks")]] void* operator new(std::size_t size,
                                                                  const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}

[[gnu::section("glyphgrid_allocation_hooks")]] void* operator new[](std::size_t size,
                                                                    const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}

[[gnu::section("glyphgrid_allocation_hooks")]] void* operator new(std::size_t size,
                                                                  std::align_val_t alignment) {
    // Rounds the size up to a multiple of the alignment, as aligned_alloc traditionally requires;
    // the mask relies on the alignment being a power of two. Size 20 with alignment 16 gives 35 &
    // ~15 = 32, and 32 is what gets recorded.
    void* block = aligned_alloc(static_cast<std::size_t>(alignment),
                                (size + static_cast<std::size_t>(alignment) - 1) &
                                    ~(static_cast<std::size_t>(alignment) - 1));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

[[gnu::section("glyphgrid_allocation_hooks")]] void* operator new[](std::size_t size,
                                                                    std::align_val_t alignment) {
    return operator new(size, alignment);
}

// Every operator new above takes its block from malloc or aligned_alloc, so all forms of delete
// can hand it to free and ignore size and alignment.
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t) noexcept { free(block); }
void operator delete(void* block, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { free(block); }
