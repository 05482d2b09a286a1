/* C library calls a browser cannot carry out, which the toolchain's libc declares but does not
 * provide. Starting a program fails with ENOSYS; the browser front-end opens links itself. */
#include <errno.h>
#include <spawn.h>

int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    (void)pid; (void)file; (void)actions; (void)attributes; (void)argv; (void)envp;
    return ENOSYS;
}
