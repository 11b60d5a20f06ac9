#include "search/listtext.h"

#include "toolkit/convert.h"

void AppendListText(const Value& v, std::string& out)
{
    if (v.isNull())
        return;
    if (v.type() != Value::Type::Real) {
        v.appendText(out);
        return;
    }
    // The one general conversion, as the information panels use it.
    conv::AppendDoubleText(v.toDouble(), out);
}
