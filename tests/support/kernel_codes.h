// Where a real DOS kernel's error codes differ from the PC model's. The model gives MS-DOS
// 4.00's, the system the product is installed on; FreeDOS gives other codes for these calls (the
// README's table of where the kernels differ). A test on FreeDOS expects FreeDOS's code where a
// call of this table is made, and the model's everywhere else.
#pragma once
#include "harness.h"

struct differing_code {
    const char *call; // the call and what it meets
    int model;        // the model's code, MS-DOS 4.00's
    int freedos;      // FreeDOS's
};

inline const differing_code FULL_ROOT = {
    "create (3Ch), mkdir (39h) or rename (56h) into a full root directory", 5, 4};
inline const differing_code DELETE_DIRECTORY = {"delete (41h) of a directory", 2, 5};

inline int code_on(dos_kernel kernel, const differing_code &code) {
    return kernel == dos_kernel::freedos ? code.freedos : code.model;
}
