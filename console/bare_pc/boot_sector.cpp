// The disk's boot sector: the BIOS loads it to 0000:7C00 and jumps to it
// with the drive in DL. It keeps the disk's own BIOS parameter block (bytes
// 3 to 61, written by mkfs.fat, never by us) and reads the rest of the
// reserved sectors, where the game lies, to 1000:0000, a track at a time and
// never across a 64 KB boundary (the floppy's DMA cannot cross one), each
// read tried three times with a reset between: from a floppy with INT 13h
// AH=02h in the parameter block's geometry; from a hard disk or USB stick
// (DL 80h and up), where the disk is a partition of a larger one, with
// AH=42h by LBA from the partition's start, the hidden sectors of the
// parameter block as the hard disk's boot record set them in memory. Then it
// jumps to the game with the drive still in DL. A parameter block it cannot
// find its way on (not 512-byte sectors, no sectors per track or heads, or
// reserved sectors that do not hold the game, whose length the linker gives)
// is refused with a line on the screen, as the game's own FAT reader refuses
// it. 8086 code: the game itself tells a PC without a 386 so.
asm(R"(
    .pushsection .text.bare_boot,"ax",@progbits
    .code16
    .globl bare_boot
    .set sector_bytes, 0x7C0B
    .set reserved_sectors, 0x7C0E
    .set sectors_per_track, 0x7C18
    .set heads, 0x7C1A
    .set hidden_sectors, 0x7C1C
    .set load_segment, 0x1000
bare_boot:
    jmp boot_code
    nop
    .org 62
boot_code:
    ljmp $0, $boot_start
boot_start:
    cli
    xorw %ax, %ax
    movw %ax, %ds
    movw %ax, %ss
    movw $0x7C00, %sp
    sti
    cld
    movb %dl, boot_drive
    movw $fat_message, %si
    cmpw $512, sector_bytes
    jne refused
    movw sectors_per_track, %ax
    decw %ax
    cmpw $63, %ax
    jae refused
    movw heads, %ax
    decw %ax
    cmpw $256, %ax
    jae refused
    cmpw $__game_sectors, reserved_sectors
    jbe refused
    movw $load_segment, %ax
    movw %ax, %es
next_read:
    cmpw $0, sectors_left
    je loaded
    movw next_sector, %ax
    xorw %dx, %dx
    divw sectors_per_track
    movw sectors_per_track, %bx
    subw %dx, %bx
    incw %dx
    movb %dl, sector
    xorw %dx, %dx
    divw heads
    movb %dl, head
    movw %ax, cylinder
    movw %es, %ax
    andw $0x0FFF, %ax
    movb $5, %cl
    shrw %cl, %ax
    movw $128, %cx
    subw %ax, %cx
    cmpw %cx, %bx
    jbe 1f
    movw %cx, %bx
1:
    cmpw sectors_left, %bx
    jbe 2f
    movw sectors_left, %bx
2:
    movw %bx, count
    movb $3, tries
try_read:
    movb boot_drive, %dl
    testb %dl, %dl
    jns chs_read
    movw %es, dap_segment
    movw next_sector, %ax
    xorw %cx, %cx
    addw hidden_sectors, %ax
    adcw hidden_sectors + 2, %cx
    movw %ax, dap_lba
    movw %cx, dap_lba + 2
    movw $dap, %si
    movb $0x42, %ah
    jmp read
chs_read:
    movw cylinder, %ax
    movb %al, %ch
    movb %ah, %al
    movb $6, %cl
    shlb %cl, %al
    orb sector, %al
    movb %al, %cl
    movb head, %dh
    movb count, %al
    movb $0x02, %ah
    xorw %bx, %bx
read:
    int $0x13
    jnc read_done
    decb tries
    jz disk_failed
    xorw %ax, %ax
    movb boot_drive, %dl
    int $0x13
    jmp try_read
read_done:
    movw count, %ax
    addw %ax, next_sector
    subw %ax, sectors_left
    movb $5, %cl
    shlw %cl, %ax
    movw %es, %bx
    addw %ax, %bx
    movw %bx, %es
    jmp next_read
loaded:
    movb boot_drive, %dl
    ljmp $load_segment, $0
disk_failed:
    movw $disk_message, %si
refused:
    pushw %si
    movw $name_message, %si
    call print
    popw %si
    call print
    movw $key_message, %si
    call print
    # Keys struck meanwhile do not count: the one that restarts is new.
3:
    movb $0x01, %ah
    int $0x16
    jz 4f
    xorb %ah, %ah
    int $0x16
    jmp 3b
4:
    xorb %ah, %ah
    int $0x16
    int $0x19
print:
    lodsb
    testb %al, %al
    jz 5f
    movb $0x0E, %ah
    movw $0x0007, %bx
    int $0x10
    jmp print
5:
    ret
boot_drive:
    .byte 0
sector:
    .byte 0
head:
    .byte 0
tries:
    .byte 0
cylinder:
    .word 0
sectors_left:
    .word __game_sectors
next_sector:
    .word 1
dap:  # the disk address packet of AH=42h, to ES:0000; its count the reads'
    .byte 16, 0
count:
    .word 0
    .word 0
dap_segment:
    .word 0
dap_lba:
    .long 0, 0
name_message:
    .asciz "quillbarrowdance: "
disk_message:
    .asciz "the disk cannot be read"
fat_message:
    .asciz "not a FAT12 disk"
key_message:
    .asciz ". Press a key to start again.\r\n"
    .org 510
    .word 0xAA55
    .popsection
)");
