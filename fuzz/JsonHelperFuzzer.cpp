// The JSON helper: any text parses or is refused, every typed read answers, and what the helper
// writes is JSON it reads back.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzWorld.h"
#include "data/KxJsonManager.h"

namespace {
// Well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool isUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size() + (extra == 0)) return false;
        uint32_t code = extra == 0 ? c : c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(s[i + k]);
            if ((next >> 6) != 2) return false;
            code = (code << 6) | (next & 0x3f);
        }
        static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld::get();
    // A buffer of exactly the text and its NUL: a read past it is a heap overflow.
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    KxJsonManager json;
    std::string error;
    if (json.setContent(text.get(), error) == KxJsonManager::kOk) {
        for (const char* name : {"a", "b", "LevelParam", "levelId", "", "\xC3\xA9"}) {
            int i = 0;
            bool b = false;
            std::string s;
            std::vector<std::string> strings;
            std::vector<int> ints;
            std::vector<std::map<std::string, std::string>> objects;
            json.readInt(name, i);
            json.readBool(name, b);
            json.readString(name, s);
            json.readStringArray(name, strings);
            json.readIntArray(name, ints);
            json.readObjectArray(name, objects);
        }
    }
    // The input as member names and values: the written text must parse again.
    std::string piece(reinterpret_cast<const char*>(data), size);
    KxJsonManager writer;
    writer.writeString(piece, piece);
    writer.writeInt(piece, static_cast<int>(size));
    writer.writeStringArray("list", {piece, ""});
    std::string written = writer.getContent();
    KxJsonManager reader;
    std::string again;
    // Text that is not UTF-8 is written as it is and need not read back; and a NUL ends the
    // text setContent sees.
    if (isUtf8(piece) && piece.find('\0') == std::string::npos &&
        reader.setContent(written.c_str(), again) != KxJsonManager::kOk)
        std::abort();
    return 0;
}
