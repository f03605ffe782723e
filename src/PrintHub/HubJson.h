#pragma once

#include "PrintHub/HubCheck.h"
#include "PrintHub/HubDecision.h"
#include "PrintHub/HubLinked.h"
#include "PrintHub/HubListedPrinter.h"
#include "PrintHub/HubOutcome.h"
#include "PrintHub/HubRequest.h"

#include <QJsonObject>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillop {

// Why a hub answer could not be read.
struct HubDecodingError {
    std::string description;
    bool operator==(const HubDecodingError&) const = default;
};

template <typename T> using HubDecoded = std::variant<T, HubDecodingError>;

// The answers of the hub, read whole from an answer body. Members that a record does not know are
// ignored; optional members may be absent or null; a required member that is absent, null or of another
// type fails the whole answer.
HubDecoded<HubCheck> decodeHubCheck(const HubBytes& body);
HubDecoded<HubLinked> decodeHubLinked(const HubBytes& body);
// The answer to a decision: how many prints it made ready.
HubDecoded<std::int64_t> decodeHubDecideAnswer(const HubBytes& body);

// The two records that the application also stores; read back from an object as they were written.
QJsonObject hubJson(const HubLinked::Person& person);
QJsonObject hubJson(const HubLinked::MQTT& mqtt);
std::optional<HubLinked::Person> readHubPerson(const QJsonObject& object);
std::optional<HubLinked::MQTT> readHubMQTT(const QJsonObject& object);

// The request bodies: compact JSON objects whose optional members are left out when they have no value.
HubBytes hubCheckBody(const std::string& appVersion, const std::optional<std::vector<HubListedPrinter>>& printers);
HubBytes hubResultBody(HubOutcome outcome, const std::optional<std::string>& error);
HubBytes hubDecideBody(HubDecision decision);
HubBytes hubLinkBody(const std::string& code, const std::string& name, const std::string& appVersion,
                     const std::optional<std::string>& installId);

} // namespace quillop
