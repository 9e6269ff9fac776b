// A small JSON helper: typed lookups in one parsed text, and a JSON object built member by
// member and written out as compact text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zv {
class FileUtils;
}

// The read document and the write object are independent: text given to setContent never
// shows in getContent, and written members are never visible to the read operations. Reads
// look only at the top-level members of the read document's root; a root that is not an
// object has none. Where a name occurs twice in an object, reads see the first.
class KxJsonManager {
public:
    // Result codes.
    static constexpr int kOk = 0;
    static constexpr int kParseError = 1;   // setContent: the text is not valid JSON
    static constexpr int kWrongMember = 2;  // reads: member absent or of the wrong type
    static constexpr int kFileRead = 3;     // getJsonFileStr: the file was read
    static constexpr int kFileMissing = 4;  // getJsonFileStr: no such file

    KxJsonManager();
    virtual ~KxJsonManager();
    KxJsonManager(const KxJsonManager&) = delete;
    KxJsonManager& operator=(const KxJsonManager&) = delete;

    // A null or empty text changes nothing and answers kOk. Otherwise the text replaces the
    // read document: kOk when it parses; kParseError, with the parser's message in `error`
    // and an empty read document, when it does not (so no stale member answers for the new
    // text). The text ends at its first NUL byte and must be UTF-8.
    int setContent(const char* text, std::string& error);

    // An integer member: one that fits a signed 32-bit integer is taken as it is, else one
    // that fits an unsigned 32-bit integer is stored bit for bit; larger integers and other
    // types answer kWrongMember. On kWrongMember the output is left unchanged.
    int readInt(const std::string& name, int& value) const;
    int readBool(const std::string& name, bool& value) const;
    int readString(const std::string& name, std::string& value) const;

    // Array members. A member that is no array answers kWrongMember and leaves the list as it
    // was. Otherwise the list is replaced by one of the array's length holding zeros (empty
    // strings, empty maps) and filled in order up to the first element of the wrong type,
    // which answers kWrongMember; the elements after it stay zero.
    int readStringArray(const std::string& name, std::vector<std::string>& values) const;
    int readIntArray(const std::string& name, std::vector<int>& values) const;
    // Each element must be an object. Its integer members enter as their decimal text and its
    // string members as they are; members of other types are skipped, and of a repeated name
    // the first stays.
    int readObjectArray(const std::string& name,
                        std::vector<std::map<std::string, std::string>>& values) const;

    // Each call appends one member to the write object, even under a name already written.
    void writeInt(const std::string& name, int value);
    void writeBool(const std::string& name, bool value);
    void writeString(const std::string& name, const std::string& value);
    void writeStringArray(const std::string& name, const std::vector<std::string>& values);
    // Logs "json writeIntArray===name=%s value=%d" once per element.
    void writeIntArray(const std::string& name, const std::vector<int>& values);

    // The write object as compact JSON text: no spaces, no line breaks.
    std::string getContent() const;
    // Logs the write object, one "jsonparse===" line per item.
    void traverseJson() const;

    // Reads a whole resource file, looked up through the search folders. kFileRead with the
    // content replaced byte for byte; kFileMissing, with the content unchanged, when no file
    // is there or it cannot be read.
    static int getJsonFileStr(const std::string& path, std::string& content);
    static int getJsonFileStr(const zv::FileUtils& files, const std::string& path,
                              std::string& content);

private:
    struct Documents;
    std::unique_ptr<Documents> docs_;
};
