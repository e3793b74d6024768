#pragma once

// Marks the exported interface of the front-end library.
#define MFE_API __attribute__((visibility("default")))
