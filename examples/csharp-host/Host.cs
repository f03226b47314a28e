// Calls the eight functions from C#: on Windows through .NET against
// CorvanelEncrypt.dll, elsewhere through mono against the installed library
// (CorvanelHost.exe.config maps the name there).
//
//   mcs -out:CorvanelHost.exe Host.cs && mono CorvanelHost.exe
//
// In a temporary folder of its own it encrypts a known text and a file,
// decrypts them again through every function and prints one line for each;
// it exits 0 only when every result agrees.
//
// Every text and file name crosses as a byte[]: byte b is the character
// U+00b on the library's side, and ciphertext is bytes of any value but zero.
// A StringBuilder would run them through the system's ANSI code page, which
// turns ciphertext bytes it has no character for into '?' and so corrupts it.
using System;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using System.Text;

static class CorvanelEncrypt
{
    // __stdcall on 32-bit Windows, the platform's one convention elsewhere.
    const CallingConvention Call = CallingConvention.StdCall;

    [DllImport("CorvanelEncrypt", CallingConvention = Call)]
    public static extern int cEncryptFile(byte[] source, byte[] destination, byte[] password, int reserved, int showErrors);
    [DllImport("CorvanelEncrypt", CallingConvention = Call)]
    public static extern int cDecryptFile(byte[] source, byte[] destination, byte[] password, int reserved, int showErrors);
    [DllImport("CorvanelEncrypt", CallingConvention = Call)]
    public static extern int cEncryptText(byte[] source, [Out] byte[] destination, byte[] password, int reserved, int showErrors);
    [DllImport("CorvanelEncrypt", CallingConvention = Call)]
    public static extern int cDecryptText(byte[] source, [Out] byte[] destination, byte[] password, int reserved, int showErrors);
    [DllImport("CorvanelEncrypt", CallingConvention = Call)]
    public static extern int cEncryptFileText(byte[] source, [Out] byte[] destination, byte[] password, int reserved, int showErrors);
    [DllImport("CorvanelEncrypt", CallingConvention = Call)]
    public static extern int cDecryptFileText(byte[] source, [Out] byte[] destination, byte[] password, int reserved, int showErrors);
    [DllImport("CorvanelEncrypt", CallingConvention = Call)]
    public static extern int cEncryptTextFile(byte[] source, byte[] destination, byte[] password, int reserved, int showErrors);
    [DllImport("CorvanelEncrypt", CallingConvention = Call)]
    public static extern int cDecryptTextFile(byte[] source, byte[] destination, byte[] password, int reserved, int showErrors);

    // Output capacities in bytes, terminator included, for L input text bytes
    // or a source file of S bytes. A new byte[] is all zeros: it holds the
    // empty string that an output text must hold on entry.
    public static long EncryptTextCapacity(long L) { return 56 * (L == 0 ? 1 : (L + 47) / 48) + 16 + 1; }
    public static long DecryptTextCapacity(long L) { return L + 1; }
    public static long EncryptFileTextCapacity(long S) { return 8 * (S / 8 + 1) + 1; }
    public static long DecryptFileTextCapacity(long S) { return S + 1; }
}

static class Host
{
    // Byte b is character U+00b, both ways.
    static readonly Encoding Latin1 = Encoding.GetEncoding(28591);

    // The Windows DLL opens a name's bytes as those characters, so a name
    // with a character beyond U+00FF cannot be reached there at all. Elsewhere
    // the library hands the bytes to the file system unchanged, which names
    // files in UTF-8.
    static readonly Encoding Names
        = Environment.OSVersion.Platform == PlatformID.Win32NT ? Latin1 : new UTF8Encoding(false);

    static byte[] Terminated(byte[] bytes) { return bytes.Concat(new byte[] { 0 }).ToArray(); }
    static byte[] Terminated(string text) { return Terminated(Latin1.GetBytes(text)); }
    static byte[] FileName(string path) { return Terminated(Names.GetBytes(path)); }
    static byte[] UpToTerminator(byte[] buffer) { return buffer.TakeWhile(b => b != 0).ToArray(); }
    static string Hex(byte[] bytes) { return string.Concat(bytes.Select(b => b.ToString("x2")).ToArray()); }

    // cEncryptText("Hello, world!!") under the password "secret", as the
    // platform's own provider gives it.
    const string KnownAnswer = "55014c2bbc53eca04e64fa1c2afa944f";

    static int disagreements;

    static void Report(string function, bool agrees, string what)
    {
        if (!agrees) disagreements++;
        Console.WriteLine("{0,-17} {1} {2}", function, agrees ? "ok  " : "FAIL", what);
    }

    static int Main()
    {
        string folder = Path.Combine(Path.GetTempPath(), "corvanel-csharp-host-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(folder);
        try {
            Run(folder);
        } finally {
            Directory.Delete(folder, true);
        }
        Console.WriteLine(disagreements == 0 ? "all agree" : disagreements + " disagree");
        return disagreements == 0 ? 0 : 1;
    }

    static void Run(string folder)
    {
        byte[] password = Terminated("secret");

        byte[] hello = Latin1.GetBytes("Hello, world!!");
        byte[] cipher = new byte[CorvanelEncrypt.EncryptTextCapacity(hello.Length)];
        int result = CorvanelEncrypt.cEncryptText(Terminated(hello), cipher, password, 0, 0);
        string hex = Hex(UpToTerminator(cipher));
        Console.WriteLine("cEncryptText(\"Hello, world!!\", password \"secret\") = {0}", hex);
        Report("cEncryptText", result == 0 && hex == KnownAnswer,
            "gives the known answer");

        byte[] plain = new byte[CorvanelEncrypt.DecryptTextCapacity(UpToTerminator(cipher).Length)];
        result = CorvanelEncrypt.cDecryptText(cipher, plain, password, 0, 0);
        Report("cDecryptText", result == 0 && UpToTerminator(plain).SequenceEqual(hello), "gives the text back");

        // Latin-1 letters in the data and in the file names, more than one
        // piece and more than one read long.
        byte[] data = Latin1.GetBytes(string.Concat(Enumerable.Repeat("Grüße aus Köln, señor. ", 100)));
        string original = Path.Combine(folder, "données.txt");
        string encrypted = Path.Combine(folder, "données.enc");
        string decrypted = Path.Combine(folder, "données.dec");
        File.WriteAllBytes(original, data);

        result = CorvanelEncrypt.cEncryptFile(FileName(original), FileName(encrypted), password, 0, 0);
        byte[] streamForm = result == 0 ? File.ReadAllBytes(encrypted) : new byte[0];
        Report("cEncryptFile", result == 0 && streamForm.Length == 8 * (data.Length / 8 + 1),
            string.Format("{0} bytes into {1}", data.Length, streamForm.Length));
        result = CorvanelEncrypt.cDecryptFile(FileName(encrypted), FileName(decrypted), password, 0, 0);
        Report("cDecryptFile", result == 0 && File.ReadAllBytes(decrypted).SequenceEqual(data),
            "gives the file back");

        // A file's stream form goes into a text whole only where it holds no
        // zero byte, as the known answer does: its one message of 14 bytes is
        // also the one piece that cEncryptText made.
        string helloFile = Path.Combine(folder, "hello.txt");
        File.WriteAllBytes(helloFile, hello);
        byte[] fileText = new byte[CorvanelEncrypt.EncryptFileTextCapacity(hello.Length)];
        result = CorvanelEncrypt.cEncryptFileText(FileName(helloFile), fileText, password, 0, 0);
        Report("cEncryptFileText", result == 0 && Hex(UpToTerminator(fileText)) == KnownAnswer,
            "gives the known answer");
        byte[] fileTextPlain = new byte[CorvanelEncrypt.DecryptFileTextCapacity(streamForm.Length)];
        result = CorvanelEncrypt.cDecryptFileText(FileName(encrypted), fileTextPlain, password, 0, 0);
        Report("cDecryptFileText", result == 0 && UpToTerminator(fileTextPlain).SequenceEqual(data),
            "gives the file's text back");

        string pieces = Path.Combine(folder, "pièces.enc");
        string piecesPlain = Path.Combine(folder, "pièces.txt");
        result = CorvanelEncrypt.cEncryptTextFile(Terminated(data), FileName(pieces), password, 0, 0);
        byte[] pieceForm = result == 0 ? File.ReadAllBytes(pieces) : new byte[0];
        byte[] textCipher = new byte[CorvanelEncrypt.EncryptTextCapacity(data.Length)];
        CorvanelEncrypt.cEncryptText(Terminated(data), textCipher, password, 0, 0);
        Report("cEncryptTextFile", result == 0 && pieceForm.SequenceEqual(UpToTerminator(textCipher)),
            "writes the bytes cEncryptText gives");
        result = CorvanelEncrypt.cDecryptTextFile(Terminated(pieceForm), FileName(piecesPlain), password, 0, 0);
        Report("cDecryptTextFile", result == 0 && File.ReadAllBytes(piecesPlain).SequenceEqual(data),
            "writes the text back");
    }
}
