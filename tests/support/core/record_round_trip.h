#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <functional>

namespace yard::test {

// Reads a record of type T from JSON and writes it back.
using RoundTrip = std::function<boost::json::object(const boost::json::value &)>;

template <typename T>
RoundTrip roundTripOf()
{
    return [](const boost::json::value &v) { return T::fromJson(v).toJson(); };
}

} // namespace yard::test
