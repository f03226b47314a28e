#include "library_call.h"

std::string RunLibraryCall(
    const Operation& operation, const HostEndpoints& endpoints, const SecretBuffer& password)
{
    wchar_t message[kStatusCapacity];
    RunOperationOnEndpoints(operation, endpoints, password.Text(), message);
    std::string words;
    for (const wchar_t* character = message; *character != 0; ++character) words += char(*character & 0xff);
    return words;
}
