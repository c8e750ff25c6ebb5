// Standard output and error through DOS handles 1 and 2 (INT 21h AH=40h), so
// that "QBD > OUT.TXT" redirects them; and the end of the program (AH=4Ch).
#include <cerrno>
#include <cstdint>

#include "console/dos/dos_machine.h"

namespace bios {

bool write_stream(std::uint16_t handle, const char* bytes, std::uint16_t count) {
    if (count == 0) return true;
    Registers r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = count;
    r.dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(bytes));
    dos::call_dos(r);
    if (!r.carry && r.ax == count) return true;
    // Fewer bytes than asked without an error: the disk is full.
    errno = r.carry ? EIO : ENOSPC;
    return false;
}

void terminate(std::uint8_t status) {
    dos::give_back_break_vectors();
    if (QBD_DOS_STACK_REPORT) report_stack();
    Registers r;
    r.ax = make_word(0x4C, status);
    dos::call_dos(r);
    __builtin_unreachable();
}

}  // namespace bios
