#ifndef FELM_WEB_WEB_TEXT_H_
#define FELM_WEB_WEB_TEXT_H_

#include <string>
#include <string_view>

namespace felm {

// Board text (CP437, any byte a caller can upload) as the text of an HTML
// page or an XML document: UTF-8, with <, >, &, " and ' as character
// references and the control bytes 0x00-0x1F and 0x7F as the glyphs a PC
// screen shows for them. So no byte can close an element, start markup or
// be a character that XML refuses, and the page looks like the screen.
void AppendWebText(std::string_view cp437, std::string* out);
std::string WebText(std::string_view cp437);

// A description without its 0x1A bytes, which the lists do not show either.
// Most descriptions hold none and come back as they are; otherwise the
// kept bytes are in `scratch`, which must outlive the result.
std::string_view WithoutEofMarks(std::string_view description, std::string* scratch);

// The bytes of a list on their way into a page, in pieces of any size: as
// AppendWebText, except that a CR LF pair is a line end ("\n"). A CR or LF
// on its own is shown as its glyph.
class WebTextStream {
 public:
  void Append(std::string_view bytes, std::string* out);
  // Shows a CR still waiting for its LF as its glyph.
  void Finish(std::string* out);

 private:
  bool pending_cr_ = false;
};

}  // namespace felm

#endif  // FELM_WEB_WEB_TEXT_H_
