# Builds the MS-DOS edition with Debian's clang: -m16 code runs in real mode
# on a 386 or later. No C library: the BIOS layer (console/bios) and the
# edition on it (console/dos) bring the start-up, the few runtime routines
# and the edition's own linker script, and GNU ld writes the .EXE. The
# 32-bit C++ headers come from g++-multilib.
set(CMAKE_SYSTEM_NAME Generic)  # CMake's own DOS platform is OpenWatcom's
set(CMAKE_SYSTEM_PROCESSOR i386)
set(QBD_TOOLCHAIN_EDITION dos)  # edition.cmake beside this file

set(CMAKE_CXX_COMPILER clang++)
find_program(QBD_DOS_LINKER ld REQUIRED)
# There is nothing to link a test program against until the back end is built.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

file(GLOB qbd_cxx_headers LIST_DIRECTORIES true /usr/include/c++/[0-9]*)
list(SORT qbd_cxx_headers COMPARE NATURAL)
list(POP_BACK qbd_cxx_headers qbd_cxx_include)
cmake_path(GET qbd_cxx_include FILENAME qbd_cxx_version)

set(CMAKE_CXX_FLAGS_INIT
  "-m16 -march=i386 -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables \
-fno-threadsafe-statics -fno-pic -fno-stack-protector -nostdinc++ -isystem ${qbd_cxx_include} \
-isystem /usr/include/x86_64-linux-gnu/c++/${qbd_cxx_version}/32")

# The link by GNU ld with the edition's own script, which its back end
# names in its link options (-T); the map beside the program tells what
# each segment holds.
string(CONCAT CMAKE_CXX_LINK_EXECUTABLE
  "${QBD_DOS_LINKER} -m elf_i386 --no-check-sections <LINK_FLAGS> "
  "-Map=<TARGET>.map -o <TARGET> <OBJECTS> --start-group <LINK_LIBRARIES> --end-group")
