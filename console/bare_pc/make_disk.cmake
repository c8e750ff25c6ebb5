# Writes the boot floppy: a FAT12 file system made by mkfs.fat with room for
# the game in its reserved sectors, our boot sector over mkfs's (its BIOS
# parameter block kept: only bytes 0-2 and 62-511 are ours), the game in the
# sectors after it, and the files by mtools. Then the El Torito CD. With
# SOURCE_DATE_EPOCH set, two runs write the same bytes: every time on both
# disks is that one.
#   cmake -D BOOT=QBDBOOT.BIN -D DOS_GAME=QBD.EXE -D FILES=DIR -D IMAGE=IMG -D CD=ISO -P this
file(SIZE ${BOOT} boot_bytes)
math(EXPR reserved "(${boot_bytes} + 511) / 512")
set(ENV{MTOOLS_SKIP_CHECK} 1)

# Runs one command; a failure ends the script, naming it.
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    list(JOIN ARGV " " command)
    message(FATAL_ERROR "${command}: ${failed}")
  endif()
endfunction()

file(REMOVE ${IMAGE} ${CD})
# A fixed volume id, so that the same build gives the same disk.
run(mkfs.fat --invariant -C -F 12 -R ${reserved} -f 2 -r 224 -S 512 -s 1 -i 51BD0EC0 -n QBD
    ${IMAGE} 1440)
run(dd if=${BOOT} of=${IMAGE} bs=1 count=3 conv=notrunc status=none)
run(dd if=${BOOT} of=${IMAGE} bs=1 skip=62 seek=62 count=450 conv=notrunc status=none)
run(dd if=${BOOT} of=${IMAGE} bs=512 skip=1 seek=1 conv=notrunc status=none)
run(mmd -i ${IMAGE} ::NKI)
run(mcopy -i ${IMAGE} ${FILES}/CLASSIC.NKI ::NKI/CLASSIC.NKI)
run(mcopy -i ${IMAGE} ${DOS_GAME} ::QBD.EXE)
run(mcopy -i ${IMAGE} ${FILES}/README.TXT ::README.TXT)
run(mcopy -i ${IMAGE} ${FILES}/LICENSE.TXT ::LICENSE.TXT)
run(mcopy -i ${IMAGE} ${FILES}/NEWS.TXT ::NEWS.TXT)

get_filename_component(folder ${CD} DIRECTORY)
set(stage ${folder}/cd-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
configure_file(${IMAGE} ${stage}/QBD.IMG COPYONLY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})  # xorriso takes the folder's own time
  run(touch -d @$ENV{SOURCE_DATE_EPOCH} ${stage}/QBD.IMG ${stage})
endif()
run(xorriso -as mkisofs -quiet -V QBD -b QBD.IMG -o ${CD} ${stage})
file(REMOVE_RECURSE ${stage})
