/* A small-model MZ .EXE from GNU ld alone: the 32-byte header, then the code
   segment (up to 64 KB, entry first), then the data segment's initialised
   part. The BSS and the stack follow the data in memory only; the header
   asks DOS for the whole 64 KB data segment and puts SS:SP at its top.
   Code and data both start at offset 0 of their own segment, so their
   addresses overlap on purpose (link with --no-check-sections). */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(dos_entry)

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                              /* "MZ" */
    SHORT(__file_size % 512)                   /* bytes in the last page */
    SHORT((__file_size + 511) / 512)           /* pages of 512 bytes */
    SHORT(0)                                   /* relocations: none */
    SHORT(2)                                   /* header paragraphs */
    SHORT(__extra_paragraphs)                  /* minimum beyond the image */
    SHORT(__extra_paragraphs)                  /* maximum: no more than that */
    SHORT(__code_paragraphs)                   /* SS, relative to the image */
    SHORT(0xFFFE)                              /* SP */
    SHORT(0)                                   /* checksum */
    SHORT(dos_entry)                           /* IP */
    SHORT(0)                                   /* CS, relative to the image */
    SHORT(0x1C)                                /* relocation table */
    SHORT(0)                                   /* overlay */
    LONG(0)
  }

  .text 0 : AT(32)
  {
    *(.text.dos_entry)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_paragraphs = SIZEOF(.text) / 16;
  ASSERT(SIZEOF(.text) <= 0x10000, "the code does not fit its 64 KB segment")

  .data 0 : AT(32 + SIZEOF(.text))
  {
    /* The texts first and together, so that no table's bytes run into one. */
    *(.rodata.str*)
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(2);
  }
  __file_size = 32 + SIZEOF(.text) + SIZEOF(.data);

  .bss SIZEOF(.data) (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  __extra_paragraphs = (0x10000 - (SIZEOF(.data) & ~15)) / 16;
  ASSERT(__bss_end <= 0xF000, "data, BSS and 4 KB of stack do not fit one 64 KB segment")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) *(.gnu*) }
}
