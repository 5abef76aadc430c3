// Test seam for the entry's programs, linked with -Wl,--wrap=main: with GLYPHGRID_EMPTY_ARGV
// set, main runs with an empty argument vector (argc 0, argv[0] null), which execve can pass
// on kernels that allow it. Newer kernels put an empty string in, so the tests cannot rely on
// execve for this case.
#include <cstdlib>

extern "C" int __real_main(int argc, char* argv[]);

extern "C" int __wrap_main(int argc, char* argv[]) {
    if (std::getenv("GLYPHGRID_EMPTY_ARGV") != nullptr) {
        char* noArguments[] = {nullptr};
        return __real_main(0, noArguments);
    }
    return __real_main(argc, argv);
}
