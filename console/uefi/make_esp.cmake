# Writes the EFI system partition's image: a FAT12 file system holding the
# program where firmware looks on removable media, \EFI\BOOT\BOOTX64.EFI,
# and the item file, the README and the licence. With SOURCE_DATE_EPOCH
# set, two runs write the same bytes.
#   cmake -D EFI=BOOTX64.EFI -D FILES=DIR -D IMAGE=IMG -P this
set(ENV{MTOOLS_SKIP_CHECK} 1)

# Runs one command; a failure ends the script, naming it.
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    list(JOIN ARGV " " command)
    message(FATAL_ERROR "${command}: ${failed}")
  endif()
endfunction()

file(REMOVE ${IMAGE})
# A fixed volume id, so that the same build gives the same image.
run(mkfs.fat --invariant -C -F 12 -i 51BD0EF1 -n QBD-UEFI ${IMAGE} 1440)
run(mmd -i ${IMAGE} ::EFI ::EFI/BOOT ::NKI)
run(mcopy -i ${IMAGE} ${EFI} ::EFI/BOOT/BOOTX64.EFI)
run(mcopy -i ${IMAGE} ${FILES}/CLASSIC.NKI ::NKI/CLASSIC.NKI)
run(mcopy -i ${IMAGE} ${FILES}/README.TXT ::README.TXT)
run(mcopy -i ${IMAGE} ${FILES}/LICENSE.TXT ::LICENSE.TXT)
