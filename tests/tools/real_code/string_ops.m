function report = string_ops(names, values)
% String building, formatting and regular expressions.
report = '';
for k = 1:numel(names)
    line = sprintf('%-10s = %8.3f', names{k}, values(k));
    report = [report line char(10)]; %#ok<AGROW>
end
report = strrep(report, 'NaN', '---');
tokens = regexp(report, '(\w+)\s*=\s*([\d.]+)', 'tokens');
for t = 1:numel(tokens)
    key = tokens{t}{1};
    num = str2double(tokens{t}{2});
    if num > 1
        report = regexprep(report, ['^' key], upper(key), 'lineanchors');
    end
end
parts = strsplit('a,b,,c', ',');
joined = strjoin(parts(~cellfun(@isempty, parts)), ';');
padded = [blanks(4) 'x'];
if strncmp(joined, 'a;', 2) && any(strfind(joined, 'c'))
    report = [report, sprintf('%s\n', joined)];
end
n = numel(report);
s = num2str(pi, 8);
u = upper(s(1:min(3, end)));
msg = ['Value: ', num2str(42), ', name: ', names{1}];
c = cellstr(char('one', 'three'));
m = char(c);
words = textscan('1,2,3', '%d', 'Delimiter', ',');
x = sscanf('3 4 5', '%d')';
