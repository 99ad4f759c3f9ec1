#pragma once

#include <string>
#include <vector>

#include "platform/runtime/text.h"

// Lists of items for the tests of completion: the months as the pickers hold them, and runs of numbers.
inline const std::vector<std::u16string> kMonthItems = {u"Январь", u"Февраль", u"Март",     u"Апрель",
                                                        u"Май",    u"Июнь",    u"Июль",     u"Август",
                                                        u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};

inline std::vector<std::u16string> NumberItems(int first, int last) {
    std::vector<std::u16string> items;
    for (int n = first; n <= last; ++n) items.push_back(platform::ToUtf16(std::to_string(n)));
    return items;
}
