// Proc::Geometry::Point and Proc::Z, the compile-time rational constant.
#pragma once

namespace Kelvor {
namespace Proc {

namespace Geometry {

template <class T>
struct Point {
    T X{};
    T Y{};

    constexpr Point() = default;
    constexpr Point(T x, T y) : X(x), Y(y) {}

    constexpr Point operator+(const Point& other) const { return Point(X + other.X, Y + other.Y); }
    constexpr Point operator-(const Point& other) const { return Point(X - other.X, Y - other.Y); }
    constexpr bool operator==(const Point& other) const { return X == other.X && Y == other.Y; }
    constexpr bool operator!=(const Point& other) const { return !(*this == other); }
};

} // namespace Geometry

// A constant of type T whose value is N / D, usable as a template argument for defaults.
template <class T, long long N, long long D = 1>
struct Z {
    static_assert(D != 0, "Z needs a non-zero denominator");
    static constexpr T Value() { return static_cast<T>(N) / static_cast<T>(D); }
};

} // namespace Proc
} // namespace Kelvor
