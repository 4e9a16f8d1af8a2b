#pragma once

#include "utils/json_values.h"

#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One company of the gate form's look-ups: a trucking company, a steamship
// line or a container terminal. The form reads `label`, `companyName` and
// `companyCode`; the rest is carried as the server sent it.
struct CompanyEntry
{
    std::optional<qint64> value;
    std::optional<QString> label;
    std::optional<QString> companyName;
    std::optional<QString> companyCode;
    std::optional<QString> website;
    std::optional<QString> email;
    std::optional<boost::json::value> companyLogo;
    std::optional<boost::json::value> attention;
    std::vector<boost::json::value> rateTierCommodityTypes;
    std::vector<boost::json::value> addresses;
    std::optional<boost::json::value> isForwarderOnly;

    static CompanyEntry fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const CompanyEntry &, const CompanyEntry &) = default;
};

using AllCompany = CompanyEntry;
using ShippingLine = CompanyEntry;
using ContainerTerminal = CompanyEntry;

// A JSON list of company entries, in the server's order; anything else fails.
std::vector<CompanyEntry> companyListFromJson(const boost::json::value &document);

// One rate tier and commodity pair of a customer.
struct RateTierCommodityType
{
    std::optional<QString> rateTier;
    std::optional<QString> commodityType;

    static RateTierCommodityType fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const RateTierCommodityType &, const RateTierCommodityType &) = default;
};

// One address of a customer.
struct Address
{
    std::optional<qint64> value;
    std::optional<QString> label;
    std::optional<boost::json::value> companyName;
    std::optional<qint64> companyId;
    std::optional<QString> streetAddress;
    std::optional<QString> zipCode;
    std::optional<QString> regionCityCode;
    std::optional<QString> phone;
    std::optional<QString> fax;
    std::optional<boost::json::value> mainAddress;
    std::optional<QString> addressDescription;
    std::optional<bool> isSoftDeleted;

    static Address fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Address &, const Address &) = default;
};

// A customer of the trailer's "Customer" field: a company entry whose
// attention line is a text and whose lists are read into records.
struct AllCustomer
{
    std::optional<qint64> value;
    std::optional<QString> label;
    std::optional<QString> companyName;
    std::optional<QString> companyCode;
    std::optional<QString> website;
    std::optional<QString> email;
    std::optional<boost::json::value> companyLogo;
    std::optional<QString> attention;
    std::vector<RateTierCommodityType> rateTierCommodityTypes;
    std::vector<Address> addresses;
    std::optional<boost::json::value> isForwarderOnly;

    static AllCustomer fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const AllCustomer &, const AllCustomer &) = default;
};

std::vector<AllCustomer> customerListFromJson(const boost::json::value &document);

} // namespace yard
