#pragma once
// The event texts the benchmarks fill their lists with, in two shapes: the short one the earlier
// figures were taken with (about 90 characters), and one shaped as authors write events, with
// a link and a description of about 110 characters (about 194 characters a record).

#include "platform/base/CString.h"

#include <string_view>

enum class BenchEventShape { Short, Realistic };

// Event number i of the given shape; the numbers make every record a different text.
CString BenchEvent(BenchEventShape shape, long long i);

// "short" or "realistic", for the benchmarks' names.
std::string_view BenchEventShapeName(BenchEventShape shape);
