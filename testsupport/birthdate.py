"""The program's two windows as the end-to-end tests see them from outside, on X11 and under Wine: the
pickers' items, where the controls stand, and the digit a date must give, computed independently of the
program (as a digital root)."""

MAIN_TITLE = "Магическое число"
RESULT_TITLE = "Form2"
LEAD_IN = "Ваше магическое число - "
MONTHS = ["Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь",
          "Ноябрь", "Декабрь"]
DAYS = [str(d) for d in range(1, 32)]
YEARS = [str(y) for y in range(1900, 2051)]
# Client coordinates of the birth-date window: pickers (x, width, rows of the open list), button, red X.
PICKERS = [(104, 105, 10), (288, 137, 10), (496, 129, 8)]
PICKER_TOP, PICKER_HEIGHT = 72, 37
BUTTON = (120, 128, 465, 41)
MAIN_X = (648, 440, 31, 60)
# Result window: its client size, the message label and the red X.
RESULT_SIZE = (521, 395)
LABEL = (24, 24, 473, 298)
RESULT_X = (466, 328, 31, 60)


def magic_number(day, month, year):
    """The repeated digit sum of the date, as a digital root."""
    total = sum(int(c) for c in f"{day}{month}{year}")
    return 1 + (total - 1) % 9


def named_item(items, text):
    """The item a field's text names: the first equal to it, ignoring case; None when no item is."""
    folded = text.casefold()
    return next((i for i, item in enumerate(items) if item.casefold() == folded), None)


def digit_of(day, month, year):
    """The digit for the items the fields name (indexes, None for none); no day or month adds nothing."""
    digits = "".join(str(i + 1) for i in (day, month) if i is not None) + YEARS[year]
    return 1 + (sum(int(c) for c in digits) - 1) % 9


def expected_digit(fields):
    """What the button must give for the three fields' texts: the digit, or None for the error box (no year)."""
    day, month, year = (named_item(items, text) for items, text in zip((DAYS, MONTHS, YEARS), fields))
    return None if year is None else digit_of(day, month, year)
