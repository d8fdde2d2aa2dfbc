// What a persistent object sees of the form reader and writer while it defines extra properties.
#pragma once
#include <functional>
#include <string>

class TPersistent;
class TReader;
class TWriter;
class TStream;

class TFiler {
public:
    virtual ~TFiler() = default;
    // The same object in the ancestor form while an inherited form is written, otherwise null.
    TPersistent* Ancestor() const { return FAncestor; }
    void SetAncestor(TPersistent* Value) { FAncestor = Value; }

    // A property stored as a value of its own, read and written through the reader and writer.
    virtual void DefineProperty(const std::string& Name, const std::function<void(TReader&)>& ReadData,
                                const std::function<void(TWriter&)>& WriteData, bool HasData) = 0;
    // A property stored as one block of bytes.
    virtual void DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>& ReadData,
                                      const std::function<void(TStream&)>& WriteData, bool HasData) = 0;

private:
    TPersistent* FAncestor = nullptr;
};
