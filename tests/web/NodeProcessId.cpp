// Under node the C library's getpid() is one constant for every process, and
// the tests name their temporary folders by it: tests run side by side would
// share them. The node process's own id keeps them apart.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/types.h>

extern "C" pid_t getpid(void) {
  return static_cast<pid_t>(EM_ASM_INT({ return (typeof process !== 'undefined' && process.pid) ? process.pid : 42; }));
}
#endif
