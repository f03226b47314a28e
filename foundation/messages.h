// The library's messages: each failure of a call sets exactly one of them.
// %x is a platform error code, %d a byte count.
#pragma once

constexpr const wchar_t* kMessageOpeningSource = L"Error Opening the Source File!";
constexpr const wchar_t* kMessageOpeningDestination = L"Error Opening the Destination File!";
constexpr const wchar_t* kMessageAcquireContext = L"Error %x during CryptAcquireContext!";
constexpr const wchar_t* kMessageCreateHash = L"Error %x during CryptCreateHash!";
constexpr const wchar_t* kMessageHashData = L"Error %x during CryptHashData!";
constexpr const wchar_t* kMessageDeriveKey = L"Error %x during CryptDeriveKey!";
constexpr const wchar_t* kMessageReadingSource = L"Error Reading the Source File!";
constexpr const wchar_t* kMessageEncrypt = L"Error %x during CryptEncrypt! %d Bytes Required";
constexpr const wchar_t* kMessageDecrypt = L"Error %x during CryptDecrypt! %d Bytes Required";
constexpr const wchar_t* kMessageWritingDestination = L"Error Writing the Destination File!";
constexpr const wchar_t* kMessageMissingArgument = L"Error Missing Source, Destination or Password!";
constexpr const wchar_t* kMessageTextBeginsWithMarker = L"Error Text Begins with the Marker Byte A7!";
constexpr const wchar_t* kMessageTextCannotBePieced
    = L"Error Marker Bytes A7 Leave No Place to Cut the Text!";
constexpr const wchar_t* kMessageZeroByteInCiphertext
    = L"Error Ciphertext Holds a Zero Byte and Cannot Be a Text!";
constexpr const wchar_t* kMessageResultDoesNotFit = L"Error Result Does Not Fit in the Output Text!";
// A face's host asked to stop the call (interruption.h); no export's call
// is ever stopped.
constexpr const wchar_t* kMessageInterrupted = L"Error Call Interrupted by the Host!";
// What the library's own code threw, which no host may have to catch.
constexpr const wchar_t* kMessageUnexpectedFailure = L"Error Unexpected Failure Inside the Library!";
