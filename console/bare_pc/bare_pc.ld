/* The boot disk's reserved sectors, from GNU ld alone: the boot sector
   (loaded by the BIOS to 0000:7C00), then the game as the boot sector loads
   it to 1000:0000: the code segment (up to 64 KB, entry first), then the
   data segment's initialised part. The BSS and the stack follow the data in
   memory only; the entry puts SS:SP at the top of the data segment. Code
   and data both start at offset 0 of their own segment, so their addresses
   overlap on purpose (link with --no-check-sections). */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(bare_boot)
EXTERN(bare_entry)  /* the boot sector jumps to it by address alone */

SECTIONS
{
  .boot 0x7C00 : AT(0)
  {
    *(.text.bare_boot)
  }
  ASSERT(SIZEOF(.boot) == 512, "the boot sector is not one sector")

  .text 0 : AT(512)
  {
    *(.text.bare_entry)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_paragraphs = SIZEOF(.text) / 16;
  ASSERT(SIZEOF(.text) <= 0x10000, "the code does not fit its 64 KB segment")

  .data 0 : AT(512 + SIZEOF(.text))
  {
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(2);
  }

  /* What the boot sector loads behind itself. */
  __game_sectors = (SIZEOF(.text) + SIZEOF(.data) + 511) / 512;

  .bss SIZEOF(.data) (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  /* Code and data end below 3000:0000; the reserved sectors of a FAT12
     floppy can hold 127 KB. */
  ASSERT(__bss_end <= 0xF000, "data, BSS and 4 KB of stack do not fit one 64 KB segment")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) *(.gnu*) }
}
