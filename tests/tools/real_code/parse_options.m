function opts = parse_options(defaults, varargin)
% PARSE_OPTIONS  Merge name/value pairs into a struct of defaults.
%
%   OPTS = PARSE_OPTIONS(DEFAULTS, 'Name', value, ...) returns DEFAULTS with
%   the given fields replaced. Names are matched without regard to case.

opts = defaults;
if mod(numel(varargin), 2) ~= 0
    error('demo:parse_options:pairs', 'Options must come in name/value pairs.');
end
names = fieldnames(defaults);
for i = 1:2:numel(varargin)
    key = varargin{i};
    if ~ischar(key)
        error('demo:parse_options:name', 'Option names must be strings.');
    end
    match = find(strcmpi(key, names), 1);
    if isempty(match)
        warning('demo:parse_options:unknown', 'Unknown option "%s" ignored.', key);
        continue;
    end
    opts.(names{match}) = varargin{i + 1};
end
