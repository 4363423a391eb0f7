// Numbers printed with a fixed count of decimals (hours, amounts, rates) or
// a fixed count of digits: "." as separator, no grouping, whatever the
// process locale.
#pragma once
#include <cstdint>
#include <string>

namespace bc {

// The exact binary value rounded to the nearest value with `decimals`
// digits after the point, an exact tie going to the even last digit
// (0.125 -> "0.12", 2.675 -> "2.67" since it is stored below the tie).
// A result that reads as zero has no minus sign ("-0.001" -> "0.00").
// Non-finite values print as "NaN", "inf" and "-inf". Negative decimals
// count as 0.
std::string format_fixed(double value, int decimals);

// The number format_fixed prints, read back as the nearest double, so sums
// of rounded values add up to what the printed values show. Non-finite
// values stay as they are.
double round_fixed(double value, int decimals);

// Appends the digits of v, led by zeros up to min_digits characters
// (7 with 2 -> "07"); for the fields of dates, times and durations.
void append_padded(std::string& out, int64_t v, int min_digits);

}  // namespace bc
