#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include <fl/i18n.h>
#include <resource_core/base_msg_id.h>

namespace fl::i18n {

namespace {

struct Registry {
  std::shared_mutex mutex;
  std::unordered_map<std::string, const char*> texts;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::string argument_text(const resource_core::MsgArg& a) {
  if (const auto* n = boost::get<long long>(&a)) return std::to_string(*n);
  if (const auto* s = boost::get<std::string>(&a)) return *s;
  return to_string(boost::get<std::u16string>(a));
}

}  // namespace

const QvLocale& QvLocale::global() {
  static const QvLocale locale;
  return locale;
}

void MessageCatalog::register_rows(const CatalogRow* rows, std::size_t count) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  for (std::size_t i = 0; i < count; ++i) {
    r.texts[std::string(rows[i].catalog) + ":" + rows[i].key] = rows[i].text;
  }
}

const char* MessageCatalog::find_template(const std::string& name) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.texts.find(name);
  return it == r.texts.end() ? nullptr : it->second;
}

std::string fill_template(const std::string& templ, const std::string* args, std::size_t count) {
  std::string out;
  out.reserve(templ.size() + 32);
  for (std::size_t i = 0; i < templ.size(); ++i) {
    char c = templ[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 < templ.size() && templ[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    std::size_t n = 0;
    while (j < templ.size() && templ[j] >= '0' && templ[j] <= '9' && j - i <= 3) {
      n = n * 10 + static_cast<std::size_t>(templ[j] - '0');
      ++j;
    }
    if (j > i + 1 && j < templ.size() && templ[j] == '%' && n >= 1 && n <= count) {
      out += args[n - 1];
      i = j;
      continue;
    }
    out += c;
  }
  return out;
}

std::u16string MessageCatalog::get_message(const resource_core::BaseMsgID& id, const QvLocale&) {
  std::vector<std::string> args;
  args.reserve(id.arguments().size());
  for (const auto& a : id.arguments()) args.push_back(argument_text(a));
  const char* templ = find_template(id.getName());
  std::string text;
  if (templ != nullptr) {
    text = fill_template(templ, args.data(), args.size());
  } else {
    // No catalogue text: show the identifier and the arguments, so nothing
    // the caller said is lost.
    text = id.getName();
    for (const auto& a : args) text += " " + a;
  }
  return to_ustring(text);
}

}  // namespace fl::i18n
