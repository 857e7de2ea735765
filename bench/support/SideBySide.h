// Two sides of a benchmark measured side by side in one run: rounds in alternating order, and the ratio of
// their times round by round.
#pragma once

#include <cstddef>
#include <vector>

namespace benchsupport {

// Each side's time per round.
struct Rounds {
    std::vector<double> first;
    std::vector<double> second;
};

// Runs `first` and `second` (each answers its time) `passes` times a round for `rounds` rounds and sums each
// side's times per round; `first` goes before `second` where round + pass is even, after it elsewhere.
template <class First, class Second>
Rounds alternateRounds(int rounds, int passes, First first, Second second) {
    Rounds result;
    for (int round = 0; round < rounds; ++round) {
        double a = 0;
        double b = 0;
        for (int pass = 0; pass < passes; ++pass) {
            if ((round + pass) % 2 == 0) {
                a += first();
                b += second();
            } else {
                b += second();
                a += first();
            }
        }
        result.first.push_back(a);
        result.second.push_back(b);
    }
    return result;
}

// The ratios top / bottom, round by round.
inline std::vector<double> ratiosOf(const std::vector<double>& top, const std::vector<double>& bottom) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < top.size() && i < bottom.size(); ++i)
        ratios.push_back(top[i] / bottom[i]);
    return ratios;
}

} // namespace benchsupport
