// The words of --help that tell how the system's files, names and encodings
// behave: one text per platform.
#pragma once

// What OUTPUT '-', replacing and devices mean here.
extern const char* const kOutputNote;
// -r, --recursive for encrypt and decrypt: which links are skipped.
extern const char* const kRecursiveHelp;
// --password-encoding ENC: what the password is in without it, and the names.
extern const char* const kPasswordEncodingHelp;
// check's paragraph on the encodings it tries.
extern const char* const kCheckEncodingsNote;
