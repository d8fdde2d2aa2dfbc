// A buffer of a fixed number of elements left uninitialised: a stream's buffer is written before it
// is read, and zeroing 64 KiB for every small form read was a large part of reading it.
#pragma once
#include <cstddef>
#include <memory>

template <class T> class TRawBuffer {
public:
    explicit TRawBuffer(std::size_t Size) : FData(new T[Size]), FSize(Size) {}  // Size elements, not set
    T* data() { return FData.get(); }
    const T* data() const { return FData.get(); }
    std::size_t size() const { return FSize; }
    T& operator[](std::size_t I) { return FData[I]; }

private:
    std::unique_ptr<T[]> FData;
    std::size_t FSize;
};
