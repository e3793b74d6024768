function units_report(lengths)
% Prints lengths in every unit of the package, by constant properties.
import geometry.Units
for k = 1:numel(Units.NAMES)
    name = Units.NAMES{k};
    fprintf('%-3s', name);
    fprintf(' %10.3f', geometry.Units.convert(lengths, Units.DEFAULT, name));
    fprintf('\n');
end
first = geometry.Units.NAMES{1};
scale = max(geometry.Units.FACTORS);
fprintf('%s .. %g\n', first, scale);
end
