// Setting and clearing environment variables from a test, the same way on
// every platform the unit tests run on.
#pragma once

#include <stdlib.h>

namespace test_support {

// Sets name to value, replacing any variable of that name; false when the
// system refuses. On Windows names match in any case, so a variable that
// differs from name only in case is replaced too.
inline bool set_environment(const char* name, const char* value) {
#ifdef _WIN32
    return _putenv_s(name, value) == 0;
#else
    return setenv(name, value, 1) == 0;
#endif
}

// Removes the variable of that name, if there is one.
inline void clear_environment(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");  // an empty value removes it
#else
    unsetenv(name);
#endif
}

}  // namespace test_support
