// The boot record of a hard disk or USB stick that holds the boot floppy as
// a partition (the CD image written to a stick): the BIOS loads it to
// 0000:7C00 with the drive in DL. It moves itself to 0000:0600, finds the
// first partition of type 01h (FAT12: the floppy) in its table, reads that
// partition's boot sector to 0000:7C00 by LBA (INT 13h AH=42h), sets the
// boot sector's hidden sectors in memory to the partition's start, so that
// it and the game read from there, and jumps to it with the drive in DL and
// DS:SI at the partition's entry, as boot records do. Its table (bytes 446
// to 509) is the image maker's. 8086 code, like the boot sector.
asm(R"(
    .pushsection .text.master_boot,"ax",@progbits
    .code16
    .globl master_boot
    .set moved_to, 0x0600
    .set table, moved_to + 446
    .set boot_sector, 0x7C00
    .set hidden_sectors, boot_sector + 0x1C
master_boot:
    cli
    xorw %ax, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movw $boot_sector, %sp
    sti
    cld
    movw $boot_sector, %si
    movw $moved_to, %di
    movw $256, %cx
    rep movsw
    ljmp $0, $moved
moved:
    movb %dl, drive
    movw $table, %si
    movw $4, %cx
find_partition:
    cmpb $0x01, 4(%si)
    je found
    addw $16, %si
    loop find_partition
    movw $no_partition, %si
    jmp fail
found:
    movw %si, entry
    movw 8(%si), %ax
    movw %ax, dap_lba
    movw 10(%si), %ax
    movw %ax, dap_lba + 2
    movb $0x41, %ah
    movw $0x55AA, %bx
    movb drive, %dl
    int $0x13
    jc no_lba
    cmpw $0xAA55, %bx
    jne no_lba
    movb $3, tries
read:
    movw $dap, %si
    movb $0x42, %ah
    movb drive, %dl
    int $0x13
    jnc read_done
    decb tries
    jz unreadable
    xorw %ax, %ax
    movb drive, %dl
    int $0x13
    jmp read
read_done:
    cmpw $0xAA55, boot_sector + 510
    jne unreadable
    movw entry, %si
    movw 8(%si), %ax
    movw %ax, hidden_sectors
    movw 10(%si), %ax
    movw %ax, hidden_sectors + 2
    movb drive, %dl
    ljmp $0, $boot_sector
no_lba:
    movw $needs_lba, %si
    jmp fail
unreadable:
    movw $cannot_read, %si
fail:
    lodsb
    testb %al, %al
    jz 1f
    movb $0x0E, %ah
    movw $0x0007, %bx
    int $0x10
    jmp fail
1:
    xorw %ax, %ax
    int $0x16
    int $0x19
drive:
    .byte 0
tries:
    .byte 0
entry:
    .word 0
dap:  # the disk address packet of AH=42h: one sector to 0000:7C00
    .byte 16, 0
    .word 1
    .word boot_sector, 0
dap_lba:
    .long 0, 0
no_partition:
    .asciz "quillbarrowdance: this disk has no boot partition.\r\n"
needs_lba:
    .asciz "quillbarrowdance: the BIOS cannot read this disk by LBA.\r\n"
cannot_read:
    .asciz "quillbarrowdance: the disk cannot be read.\r\n"
    .org 440
    .popsection
)");
