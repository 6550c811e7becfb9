#include "tools/picture_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PictureCheck, WordsAreTextElementsAnywhereButInCommentsAndCharacterData) {
  struct Case {
    const char* svg;
    bool words;
  };
  const Case cases[] = {
      {"<svg><rect width=\"4\" height=\"4\"/></svg>", false},
      {"<svg><text x=\"1\">Coins</text></svg>", true},
      {"<svg><g><text>#78</text></g></svg>", true},
      {"<svg><text/></svg>", true},
      {"<svg><text\n  x=\"2\">A</text></svg>", true},
      {"<svg:svg><svg:text>A</svg:text></svg:svg>", true},
      {"<svg><path id=\"p\" d=\"M0 0 L9 9\"/><textPath href=\"#p\">A</textPath></svg>", true},
      {"<svg><tspan>A</tspan></svg>", true},
      {"<svg><!-- a <text> here would be a caption --><rect/></svg>", false},
      {"<svg><style><![CDATA[ .a { } /* <text> */ ]]></style></svg>", false},
      {"<svg><rect text-anchor=\"middle\"/><textile/><texture/></svg>", false},
      {"<svg><!-- unclosed comment <text>", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(baker::DrawsWords(c.svg), c.words) << c.svg;
  }
}

}  // namespace
