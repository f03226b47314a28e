// Encrypts a file and a text and decrypts them again, through the installed
// library found with find_package. Writes FILE.enc and FILE.dec.
// Usage: host FILE PASSWORD
#include <corvanel_encrypt.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " FILE PASSWORD\n";
        return 2;
    }
    const char* password = argv[2];
    std::string encryptedFile = std::string(argv[1]) + ".enc";
    std::string decryptedFile = std::string(argv[1]) + ".dec";
    if (cEncryptFile(argv[1], encryptedFile.data(), password, 0, 1) != 0
        || cDecryptFile(encryptedFile.c_str(), decryptedFile.data(), password, 0, 1) != 0)
        return 1;

    // Zero-filled: an output text must hold a string (here the empty one) on entry.
    const std::string text = "Meet me at the old mill at nine.";
    std::vector<char> cipherText(CORVANEL_ENCRYPT_TEXT_CAPACITY(text.size()));
    if (cEncryptText(text.c_str(), cipherText.data(), password, 0, 1) != 0) return 1;
    std::vector<char> plainText(CORVANEL_DECRYPT_TEXT_CAPACITY(std::strlen(cipherText.data())));
    if (cDecryptText(cipherText.data(), plainText.data(), password, 0, 1) != 0) return 1;
    if (text != plainText.data()) return 1;

    std::cout << "C++ host: " << argv[1] << " -> " << encryptedFile << " -> " << decryptedFile << "; text of "
              << text.size() << " bytes -> " << std::strlen(cipherText.data()) << " -> \"" << plainText.data()
              << "\"\n";
    return 0;
}
