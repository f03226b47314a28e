// The tool's subcommands, which the command line chooses among and the help
// describes.
#pragma once

enum class Subcommand { kEncrypt, kDecrypt, kEncryptText, kDecryptText, kIdentify, kMigrate, kCheck };
