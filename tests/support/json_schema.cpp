/*
 * Walks a schema and a document side by side and collects every mismatch as text instead of
 * stopping at the first. Each step applies one schema node to one value, then recurses into object
 * members, array items and the "then" branch, extending the path as it descends. All steps of one
 * walk append to the same error list, so an empty list at the end means the value passed.
 */
#include "tests/support/json_schema.hpp"

#include <set>

namespace testing_support {
namespace {

using platform::JsonValue;

// "number" also accepts integers, while a name outside this list matches nothing, so the value is
// then reported as having the wrong type.
bool hasType(const JsonValue& v, const std::string& type) {
    if (type == "object") return v.is_object();
    if (type == "array") return v.is_array();
    if (type == "string") return v.is_string();
    if (type == "boolean") return v.is_boolean();
    if (type == "integer") return v.is_number_integer();
    if (type == "number") return v.is_number();
    if (type == "null") return v.is_null();
    return false;
}

// JSON equality as a schema means it: 1 and 1.0 are the same number.
bool sameValue(const JsonValue& a, const JsonValue& b) {
    if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
    return a == b;
}

// Errors are never cleared, so each independent verdict needs a new instance.
class Validator {
public:
    std::vector<std::string> errors;

    void check(const JsonValue& s, const JsonValue& v, const std::string& path) {
        static const std::set<std::string> annotations = {"$schema", "$id", "title", "description", "default"};
        static const std::set<std::string> known = {"type",    "properties", "additionalProperties", "required",
                                                    "items",   "enum",       "const",                "minimum",
                                                    "maximum", "exclusiveMinimum", "minLength",       "if",
                                                    "then"};
        if (!s.is_object()) return fail(path, "schema is not an object");
        for (auto it = s.begin(); it != s.end(); ++it)
            if (!annotations.count(it.key()) && !known.count(it.key()))
                fail(path, "schema uses the unsupported keyword \"" + it.key() + "\"");
        // "type" may be one name or a list: with ["string", "null"], null passes on the second
        // name. A mismatch ends the check of this value, which avoids follow-on errors from the
        // rules below.
        if (auto t = s.find("type"); t != s.end()) {
            bool any = false;
            if (t->is_array())
                for (const JsonValue& one : *t) any = any || hasType(v, one.get<std::string>());
            else
                any = hasType(v, t->get<std::string>());
            if (!any) return fail(path, "is not of type " + t->dump());
        }
        if (auto e = s.find("enum"); e != s.end()) {
            bool any = false;
            for (const JsonValue& one : *e) any = any || sameValue(one, v);
            if (!any) fail(path, "is not one of " + e->dump());
        }
        if (auto c = s.find("const"); c != s.end() && !sameValue(*c, v)) fail(path, "is not " + c->dump());
        if (v.is_number()) {
            const double n = v.get<double>();
            if (auto m = s.find("minimum"); m != s.end() && n < m->get<double>()) fail(path, "is below " + m->dump());
            if (auto m = s.find("maximum"); m != s.end() && n > m->get<double>()) fail(path, "is above " + m->dump());
            // The bound itself fails: with exclusiveMinimum 0, 0 is reported and 0.5 passes.
            if (auto m = s.find("exclusiveMinimum"); m != s.end() && !(n > m->get<double>()))
                fail(path, "is not above " + m->dump());
        }
        if (auto m = s.find("minLength"); m != s.end() && v.is_string() && v.get<std::string>().size() < m->get<size_t>())
            fail(path, "is shorter than " + m->dump());
        if (v.is_object()) object(s, v, path);
        if (auto items = s.find("items"); items != s.end() && v.is_array())
            for (size_t i = 0; i < v.size(); ++i) check(*items, v[i], path + "[" + std::to_string(i) + "]");
        // The condition runs in its own validator because its failures only decide whether "then"
        // applies and must not reach this error list. An absent member does not fail "properties",
        // so a condition that depends on a member must also list it in "required".
        if (auto cond = s.find("if"); cond != s.end()) {
            Validator probe;
            probe.check(*cond, v, path);
            if (auto then = s.find("then"); probe.errors.empty() && then != s.end()) check(*then, v, path);
        }
    }

private:
    // The root has an empty path, shown as "(top)".
    void fail(const std::string& path, const std::string& what) { errors.push_back((path.empty() ? "(top)" : path) + ": " + what); }

    void object(const JsonValue& s, const JsonValue& v, const std::string& path) {
        const auto props = s.find("properties");
        // Goes through the document's members, so a property that is absent is noticed only by
        // "required" below. Paths grow by dots and indexes: member "b" of item 2 in "a" becomes
        // "a[2].b".
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string p = path.empty() ? it.key() : path + "." + it.key();
            if (props != s.end() && props->contains(it.key()))
                check((*props)[it.key()], it.value(), p);
            else if (auto extra = s.find("additionalProperties"); extra != s.end() && *extra == false)
                fail(p, "is not a field of the schema");
        }
        // A missing member is reported under its own path, not its parent's.
        if (auto req = s.find("required"); req != s.end())
            for (const JsonValue& name : *req)
                if (!v.contains(name.get<std::string>()))
                    fail(path.empty() ? name.get<std::string>() : path + "." + name.get<std::string>(), "is required");
    }
};

}  // namespace

std::vector<std::string> validateAgainstSchema(const JsonValue& schema, const JsonValue& doc) {
    Validator v;
    v.check(schema, doc, "");
    return v.errors;
}

}  // namespace testing_support
