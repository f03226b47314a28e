// The DLL stays in the process from its first load until the process ends.
//
// What the library holds past a call cannot all be handed back at unload: the
// held provider context could, but the compiler's runtime, linked into the
// DLL, keeps a thread-local storage slot for each thread_local variable and
// the state of every std::mutex and never returns them. Each unload would
// leak those, and a host that loads and frees the DLL in a loop (plug-in hosts,
// scripting languages) runs out of the process's 1,088 thread-local slots
// after about a thousand cycles. Pinning makes every later LoadLibrary hand
// back the module already loaded, and every FreeLibrary a no-op, so the cost
// is paid once. The pin is taken at the first attach, before any call can
// acquire anything. Should it fail, the DLL still works: only a host that
// unloads it would leak, as before, so the load goes on.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        HMODULE pinned = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
            reinterpret_cast<LPCWSTR>(module), &pinned);
    }
    return TRUE;
}
