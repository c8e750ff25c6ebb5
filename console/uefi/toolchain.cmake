# Builds the UEFI edition with Debian's g++ for x86-64 in the way gnu-efi
# programs are built: position-independent code with no red zone and no C
# library, linked by GNU ld as a shared object with gnu-efi's start-up
# (which applies the relocations and calls efi_main) and linker script,
# then turned into a PE32+ EFI application by objcopy (console/uefi). Hidden
# symbols and no unique ones: gnu-efi applies only relative relocations, so
# nothing may be bound through the dynamic symbol table.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QBD_TOOLCHAIN_EDITION uefi)  # edition.cmake beside this file

set(CMAKE_CXX_COMPILER g++)
find_program(QBD_UEFI_LINKER ld REQUIRED)
find_program(QBD_UEFI_OBJCOPY objcopy REQUIRED)
set(QBD_GNU_EFI /usr/lib CACHE PATH "Where gnu-efi's start-up, linker script and library are")
# There is nothing to link a test program against until the back end is built.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_FLAGS_INIT
  "-fpic -fvisibility=hidden -fno-gnu-unique -fno-exceptions -fno-rtti \
-fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector -fno-stack-check \
-mno-red-zone -maccumulate-outgoing-args")

string(CONCAT CMAKE_CXX_LINK_EXECUTABLE
  "${QBD_UEFI_LINKER} -nostdlib -shared -Bsymbolic -znocombreloc --no-undefined "
  "<LINK_FLAGS> -T ${QBD_GNU_EFI}/elf_x86_64_efi.lds -Map=<TARGET>.map -o <TARGET> "
  "${QBD_GNU_EFI}/crt0-efi-x86_64.o <OBJECTS> "
  "--start-group <LINK_LIBRARIES> --end-group ${QBD_GNU_EFI}/libgnuefi.a")
