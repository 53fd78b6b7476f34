// SPDX-License-Identifier: MIT
// A growable array of plain values whose storage grows with realloc: the
// allocator may extend the block where it lies, and where it must move it
// moves it as one block rather than element by element; growing leaves
// the new elements unset.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T> class TFlatArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
  TFlatArray() = default;
  TFlatArray(const TFlatArray &AOther) { *this = AOther; }
  TFlatArray(TFlatArray &&AOther) noexcept { Swap(AOther); }
  ~TFlatArray() { std::free(FData); }
  TFlatArray &operator=(const TFlatArray &AOther)
  {
    if (this != &AOther) {
      SetSize(0);
      Reserve(AOther.FSize);
      if (AOther.FSize > 0)
        std::memcpy(FData, AOther.FData, AOther.FSize * sizeof(T));
      FSize = AOther.FSize;
    }
    return *this;
  }
  TFlatArray &operator=(TFlatArray &&AOther) noexcept
  {
    TFlatArray Moved(std::move(AOther));
    Swap(Moved);
    return *this;
  }

  std::size_t size() const { return FSize; }
  std::size_t capacity() const { return FCapacity; }
  T *data() { return FData; }
  const T *data() const { return FData; }
  const T &operator[](std::size_t AIndex) const { return FData[AIndex]; }

  // Room for at least ACapacity elements; the elements kept keep their
  // values.
  void Reserve(std::size_t ACapacity)
  {
    if (ACapacity <= FCapacity)
      return;
    if (ACapacity > std::size_t(-1) / sizeof(T))
      throw std::bad_alloc();
    void *Grown = std::realloc(FData, ACapacity * sizeof(T));
    if (!Grown)
      throw std::bad_alloc();
    FData = static_cast<T *>(Grown);
    FCapacity = ACapacity;
  }
  // The first ASize elements, which must fit in the capacity; elements
  // added are left unset.
  void SetSize(std::size_t ASize) { FSize = ASize; }

private:
  void Swap(TFlatArray &AOther) noexcept
  {
    std::swap(FData, AOther.FData);
    std::swap(FSize, AOther.FSize);
    std::swap(FCapacity, AOther.FCapacity);
  }

  T *FData = nullptr;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
};
