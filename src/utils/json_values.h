#pragma once

// The JSON value types (Boost.JSON) with the declarations of utils/json.h,
// for the units that build, read into or walk values: records that keep
// values as sent, the record tables, services that write request bodies.

#include "utils/json.h"

#include <boost/json.hpp>
