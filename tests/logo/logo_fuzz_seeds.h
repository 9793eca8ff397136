// The seed inputs of the logo fuzz target (layout in logo_fuzz.h): the worked cases and one of
// each kind of header forcing and fault.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> logo_fuzz_seeds();
