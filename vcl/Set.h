// A small set of enumeration members, kept as bits (bit n is member n), as the form files store sets.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <class E, class Bits = std::uint32_t> class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> Items) {
        for (E e : Items) FBits |= Bit(e);
    }
    static constexpr TSet FromBits(Bits Value) { TSet s; s.FBits = Value; return s; }

    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
    constexpr void Include(E e) { FBits = static_cast<Bits>(FBits | Bit(e)); }
    constexpr void Exclude(E e) { FBits = static_cast<Bits>(FBits & ~Bit(e)); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr Bits Value() const { return FBits; }

    constexpr TSet operator+(E e) const { TSet s = *this; s.Include(e); return s; }
    constexpr TSet operator+(TSet o) const { return FromBits(static_cast<Bits>(FBits | o.FBits)); }
    constexpr TSet operator-(E e) const { TSet s = *this; s.Exclude(e); return s; }
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr Bits Bit(E e) {
        return static_cast<Bits>(Bits{1} << static_cast<std::underlying_type_t<E>>(e));
    }
    Bits FBits = 0;
};
