# The compiler options of every program of the project, in one place for
# the three CMake projects that build them: the main tree (CMakeLists.txt),
# the build machine's tools inside the Windows tree (cmake/host-tools) and
# the settings fuzz target (tests/fuzz/target). Each includes this file
# and links vessar_options into all it builds.
#
#   VESSAR_WERROR                 every warning is an error
#   VESSAR_SANITIZE               AddressSanitizer and UndefinedBehaviorSanitizer
#   target property VESSAR_EXEC_CHARSET
#                                 the code page of a program's 8-bit literals
#                                 where it is not Windows-1251 (hlpc: UTF-8)

# The test command turns this on, so every tree stays free of warnings; off
# by default, so a newer compiler's new warning does not stop a build.
option(VESSAR_WERROR "Treat compiler warnings as errors" OFF)
option(VESSAR_SANITIZE "Build the native tree with ASan and UBSan" OFF)

add_library(vessar_options INTERFACE)

# C++17 as the standard has it, without the compiler's extensions.
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_features(vessar_options INTERFACE cxx_std_17)

# Sources are UTF-8; every 8-bit text in the program is Windows-1251. Clang
# (the fuzz target's compiler) converts literals to UTF-8 and to nothing
# else: it rejects -fexec-charset=CP1251, so it gets none. In the fuzz
# target the built-in seat names of storage/settings.cpp are therefore
# UTF-8, two bytes a letter (14 of NAME_SIZE's 16 at most); it starts both
# the loader and its own reading of a file from them, so what it compares
# holds in either code page.
#
# The warnings beyond -Wall -Wextra are those well-kept C++ projects use.
# -Wconversion and -Wsign-conversion were tried and are not on: of their
# 133 findings none was a fault (sizes of files far below 4 GB stored in
# 32-bit fields, bytes read as unsigned, Win32's WPARAM from an int), and
# the casts they ask for would hide the few places where a cast matters.
set(exec_charset $<TARGET_PROPERTY:VESSAR_EXEC_CHARSET>)
target_compile_options(vessar_options INTERFACE -Wall -Wextra -Wshadow -Wnull-dereference
    -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual -Wdouble-promotion -Wformat=2
    -Wimplicit-fallthrough -finput-charset=UTF-8
    $<$<CXX_COMPILER_ID:GNU>:-fexec-charset=$<IF:$<BOOL:${exec_charset}>,${exec_charset},CP1251>>)

if(VESSAR_WERROR)
    target_compile_options(vessar_options INTERFACE -Werror)
endif()

# MinGW-w64 has no sanitizer runtimes: the Windows tree leaves them out.
if(VESSAR_SANITIZE AND NOT WIN32)
    target_compile_options(vessar_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(vessar_options INTERFACE -fsanitize=address,undefined)
endif()
