// Two host processes make their first call at the same moment on a key store
// without the container: both must succeed, whichever creates it. Each trial
// deletes the container first; run as "first_call_race", it runs the trials,
// and as "first_call_race host" it is one of the two hosts.
#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "corvanel_encrypt.h"

namespace {

constexpr int kTrials = 20;
constexpr DWORD kPatience = 60000;
const wchar_t* const kStart = L"CorvanelFirstCallRaceStart";
const wchar_t* const kReady = L"CorvanelFirstCallRaceReady";

// Waits with the other host for the start, then makes its first call and
// checks the text comes back.
int Host()
{
    const HANDLE start = OpenEventW(SYNCHRONIZE, FALSE, kStart);
    const HANDLE ready = OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, kReady);
    if (start == nullptr || ready == nullptr) return 3;
    ReleaseSemaphore(ready, 1, nullptr);
    if (WaitForSingleObject(start, kPatience) != WAIT_OBJECT_0) return 3;
    const char text[] = "first call of this host";
    char cipher[CORVANEL_ENCRYPT_TEXT_CAPACITY(sizeof text - 1)] = "";
    char back[CORVANEL_DECRYPT_TEXT_CAPACITY(sizeof cipher)] = "";
    if (cEncryptText(text, cipher, "pw", 0, 0) != 0) return 1;
    if (cDecryptText(cipher, back, "pw", 0, 0) != 0 || std::strcmp(back, text) != 0) return 2;
    return 0;
}

bool DeleteContainer()
{
    HCRYPTPROV context = 0;
    if (CryptAcquireContextW(&context, L"Corvanel", MS_DEF_PROV_W, PROV_RSA_FULL, CRYPT_DELETEKEYSET))
        return true;
    return GetLastError() == DWORD(NTE_BAD_KEYSET);
}

// Starting a process is not what is tested, and a host that never started
// would read as a failed call: a start that fails is tried once more, and a
// second failure is reported with its error.
bool StartHost(const std::wstring& program, PROCESS_INFORMATION& process)
{
    std::wstring commandLine = L"\"" + program + L"\" host";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    for (int attempt = 0; attempt < 2; ++attempt)
        if (CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                &startup, &process))
            return true;
    std::printf("a host could not be started (%lx)\n", GetLastError());
    return false;
}

// The result of one trial: the two hosts' exit codes, or -1 for a host that
// could not be started or did not finish.
void Trial(const std::wstring& program, HANDLE start, HANDLE ready, DWORD (&exits)[2])
{
    PROCESS_INFORMATION hosts[2] {};
    bool started[2];
    for (int i = 0; i < 2; ++i) started[i] = StartHost(program, hosts[i]);
    for (int i = 0; i < 2; ++i)
        if (started[i]) WaitForSingleObject(ready, kPatience);
    SetEvent(start);
    for (int i = 0; i < 2; ++i) {
        exits[i] = DWORD(-1);
        if (!started[i]) continue;
        if (WaitForSingleObject(hosts[i].hProcess, kPatience) == WAIT_OBJECT_0)
            GetExitCodeProcess(hosts[i].hProcess, &exits[i]);
        else
            TerminateProcess(hosts[i].hProcess, DWORD(-1));
        CloseHandle(hosts[i].hProcess);
        CloseHandle(hosts[i].hThread);
    }
    ResetEvent(start);
}

int Trials()
{
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const HANDLE start = CreateEventW(nullptr, TRUE, FALSE, kStart);
    const HANDLE ready = CreateSemaphoreW(nullptr, 0, 2, kReady);
    int failed = 0;
    for (int trial = 1; trial <= kTrials; ++trial) {
        if (!DeleteContainer()) {
            std::printf("trial %d: cannot delete the key container (%lx)\n", trial, GetLastError());
            return 1;
        }
        DWORD exits[2];
        Trial(program, start, ready, exits);
        const bool good = exits[0] == 0 && exits[1] == 0;
        failed += !good;
        std::printf("trial %d: hosts exit with %ld and %ld\n", trial, long(exits[0]), long(exits[1]));
    }
    std::printf("%d of %d trials failed\n", failed, kTrials);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return argc > 1 && std::strcmp(argv[1], "host") == 0 ? Host() : Trials();
}
