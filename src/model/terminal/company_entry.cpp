/*
 * Ties the company, customer, address and rate-tier records to their JSON keys through one field
 * table each, and reads whole lists of companies or customers. Both list readers go through listOf
 * and differ only in the record type and the noun used in the error.
 */
#include "model/terminal/company_entry.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kCompanyFields = YARD_FIELDS(CompanyEntry, value, label, companyName, companyCode, website, email,
    companyLogo, attention, rateTierCommodityTypes, addresses, isForwarderOnly);

constexpr auto kRateTierFields = YARD_FIELDS(RateTierCommodityType, rateTier, commodityType);

constexpr auto kAddressFields = YARD_FIELDS(Address, value, label, companyName, companyId, streetAddress, zipCode,
    regionCityCode, phone, fax, mainAddress, addressDescription, isSoftDeleted);

// Names the same eleven keys as kCompanyFields. What differs is the member types in AllCustomer,
// so a key added to one table does not reach the other.
constexpr auto kCustomerFields = YARD_FIELDS(AllCustomer, value, label, companyName, companyCode, website, email,
    companyLogo, attention, rateTierCommodityTypes, addresses, isForwarderOnly);

// T needs a static fromJson. An exception from one entry leaves the function and drops the entries
// read so far, so the caller gets the full list or none.
template <typename T>
std::vector<T> listOf(const boost::json::value &document, const char *what)
{
    if (!document.is_array())
        throw JsonParseError(QStringLiteral("the %1 are not a list").arg(QLatin1String(what)));
    std::vector<T> entries;
    entries.reserve(document.get_array().size());
    for (const boost::json::value &entry : document.get_array())
        entries.push_back(T::fromJson(entry));
    return entries;
}

} // namespace

YARD_RECORD_JSON(CompanyEntry, "company", kCompanyFields)
YARD_RECORD_JSON(RateTierCommodityType, "rate tier", kRateTierFields)
YARD_RECORD_JSON(Address, "address", kAddressFields)
YARD_RECORD_JSON(AllCustomer, "customer", kCustomerFields)

std::vector<CompanyEntry> companyListFromJson(const boost::json::value &document)
{
    return listOf<CompanyEntry>(document, "companies");
}

std::vector<AllCustomer> customerListFromJson(const boost::json::value &document)
{
    return listOf<AllCustomer>(document, "customers");
}

} // namespace yard
