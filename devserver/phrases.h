#pragma once

#include <random>
#include <string>

// Brazilian Portuguese texts of the generated company: names, numbers and the lines the
// simulated customers and attendants write. Shared by the seed and the life simulation.

[[nodiscard]] std::string randomPersonName(std::mt19937_64& rng);
[[nodiscard]] std::string randomPhone(std::mt19937_64& rng);
[[nodiscard]] const char* randomCustomerLine(std::mt19937_64& rng);
[[nodiscard]] const char* randomAttendantLine(std::mt19937_64& rng);
[[nodiscard]] int randomBetween(std::mt19937_64& rng, int low, int high);
