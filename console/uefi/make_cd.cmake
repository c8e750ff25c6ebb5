# Writes the CD image that boots every PC, as a CD and written to a USB
# stick or hard disk alike:
#   a BIOS PC, as a CD: El Torito floppy emulation of the boot floppy;
#   a BIOS PC, as a disk: the bare PC's own boot record, which starts the
#     floppy, carried again as partition 2 (type 01h);
#   a UEFI PC, as a CD: El Torito's EFI entry, the EFI system partition;
#   a UEFI PC, as a disk: that partition again, as partition 3 (type EFh).
# Its ISO 9660 file system holds the README and the licence beside the two
# images. With SOURCE_DATE_EPOCH set, two runs write the same bytes.
#   cmake -D FLOPPY=IMG -D BOOT_RECORD=QBDMBR.BIN -D ESP=IMG -D FILES=DIR -D CD=ISO -P this
function(run)  # one command; a failure ends the script, naming it
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    list(JOIN ARGV " " command)
    message(FATAL_ERROR "${command}: ${failed}")
  endif()
endfunction()

get_filename_component(folder ${CD} DIRECTORY)
set(stage ${folder}/cd-stage)
file(REMOVE_RECURSE ${stage})
file(REMOVE ${CD})
file(MAKE_DIRECTORY ${stage})
configure_file(${FLOPPY} ${stage}/QBD.IMG COPYONLY)
configure_file(${ESP} ${stage}/ESP.IMG COPYONLY)
configure_file(${FILES}/README.TXT ${stage}/README.TXT COPYONLY)
configure_file(${FILES}/LICENSE.TXT ${stage}/LICENSE.TXT COPYONLY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})  # xorriso takes the files' own times
  file(GLOB staged ${stage}/*)
  run(touch -d @$ENV{SOURCE_DATE_EPOCH} ${staged} ${stage})
endif()
run(xorriso -as mkisofs -quiet -V QBD -o ${CD} -G ${BOOT_RECORD}
    -b QBD.IMG -eltorito-alt-boot -e ESP.IMG -no-emul-boot
    -append_partition 2 0x01 ${stage}/QBD.IMG -append_partition 3 0xef ${stage}/ESP.IMG ${stage})
file(REMOVE_RECURSE ${stage})
