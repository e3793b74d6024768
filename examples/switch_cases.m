% switch statements on numbers and strings, with cell-array cases and otherwise.
function kind = switch_cases(value)
switch value
    case 0
        kind = 'zero';
    case {1, 2, 3}
        kind = 'small';
    case num2cell(4:9)
        kind = 'digit';
    otherwise
        kind = 'other';
end

color = 'Red';
switch lower(color)
    case {'red', 'green', 'blue'}
        rgb = true;
    case 'black'
        rgb = false;
    otherwise
        rgb = [];
end

switch class(value)
    case 'double', disp('a double');
    case {'single', 'int32'}
        disp('another numeric type');
end

day = 3;
switch day
case 1
    name = 'Mon';
case 2
    name = 'Tue';
case {3, 4}
    name = 'mid-week';
end
fprintf('%s %d %s\n', kind, rgb, name);
end
