#pragma once

#include "PrintHistory/Pin.h"
#include "PrintHistory/StoreDecodingError.h"

#include <QJsonObject>
#include <QJsonValue>

// The JSON form of a pin in "pins.json". Objects are written with their members in key order.
namespace quillop {

QJsonObject toJson(const Pin& pin);
Decoded<Pin> decodePin(const QJsonValue& value);

} // namespace quillop
