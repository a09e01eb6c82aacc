"""The contrast of the captions the art generator writes, against the faces they sit on.

A caption is a fill with a narrow outline; the outline counts as part of the letter, so a
caption reads when its fill or its outline reaches 4.5:1 against every colour of the face
under it, from the gradient's light top to its base."""

import re
import unittest

import svgkit

MINIMUM = 4.5


def luminance(colour):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def caption_colours(face):
    """The fill and outline caption() gives a white caption on `face`."""
    svg = svgkit.caption(0, 0, "字", 40, face=face)
    last = re.findall(r'<text [^>]*>', svg)[-1]
    return (re.search(r'fill="(#[0-9A-Fa-f]{6})"', last).group(1),
            re.search(r'stroke="(#[0-9A-Fa-f]{6})"', last).group(1))


class CaptionContrastTest(unittest.TestCase):
    def test_captions_read_on_their_faces(self):
        for face in ("orange", "blue", "green", "pink", "teal", "red", "purple", "yellow"):
            top, base, _ = svgkit.CANDY[face]
            fill, outline = caption_colours(face)
            for under in (top, base):
                with self.subTest(face=face, under=under):
                    best = max(contrast(fill, under), contrast(outline, under))
                    self.assertGreaterEqual(best, MINIMUM, f"{fill}/{outline} on {under}")

    def test_the_plain_caption_is_what_the_faces_needed_mending_from(self):
        # White in the outline brown: below the minimum on the base of every saturated face, so
        # the test above holds the mending, not the palette.
        for face in ("orange", "blue", "green", "pink", "teal", "red", "purple"):
            base = svgkit.CANDY[face][1]
            with self.subTest(face=face):
                best = max(contrast("#FFFFFF", base), contrast(svgkit.OUTLINE, base))
                self.assertLess(best, MINIMUM)

    def test_other_captions_keep_what_they_are_given(self):
        self.assertEqual(caption_colours(None), ("#FFFFFF", svgkit.OUTLINE))
        svg = svgkit.caption(0, 0, "字", 40, fill="#4A3428", stroke="#FFFEF6", face="orange")
        self.assertIn('fill="#4A3428"', svg)


if __name__ == "__main__":
    unittest.main()
