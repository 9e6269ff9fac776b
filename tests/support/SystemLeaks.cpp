/*
 * Reopens each loaded library that has a name with RTLD_NODELETE, and in sanitizer builds hands
 * the leak checker its suppression list.
 */
#include "support/SystemLeaks.h"

#include <dlfcn.h>
#include <link.h>

void SystemLeaks::pin() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name and needs no pin.
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero continues the walk; another value would end it.
            return 0;
        },
        nullptr);
}

#if defined(ZELVORA_SANITIZE)
// Libraries of the system, by name; nothing of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libGLX.so\n"
           "leak:libGL.so\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n";
}
#endif
