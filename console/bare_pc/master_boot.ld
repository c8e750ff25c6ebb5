/* The hard disk's boot record from GNU ld alone: its code and data, linked
   where it moves itself to (0000:0600), in the first 440 bytes; the rest of
   the sector (the disk's signature and partition table) is the image
   maker's. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(master_boot)

SECTIONS
{
  .boot 0x0600 : AT(0)
  {
    *(.text.master_boot)
  }
  ASSERT(SIZEOF(.boot) == 440, "the boot record's code does not fit its 440 bytes")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) *(.gnu*) *(.text) *(.data) *(.bss) }
}
